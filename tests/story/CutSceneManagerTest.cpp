// The debate: lines typed back to back in real time, the hand-back to gameplay after the last
// one, and a debate that has run out of lines refusing to start again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "mission/MissionFixture.h"
#include "platform/ui/Text.h"
#include "story/CutSceneManager.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl::test {
namespace {

// Plays a three-line debate on simulated frames and reads the recorded trace to check what the
// label showed, when, and in what order objects were switched on. The constructor builds the
// hidden on-foot objects, a director with three checkpoints and the debate, then runs one frame. A
// test starts the debate, advances time, and looks at the live objects or at what Shown and
// ActivatedAt find in the trace.
class CutSceneManagerTest : public MissionTest {
protected:
    CutSceneManagerTest() {
        tpsPlayer = &CreateInactive("TpsPlayer");
        tpsCamera = &CreateInactive("TpsCamera");
        tpsCanvas = &CreateInactive("TpsCanvas");
        auto& switching = Create("Switching").AddComponent<VehicleSwitchingManager>();
        switching.tpsPlayer = tpsPlayer;
        switching.tpsCamera = tpsCamera;
        switching.tpsCanvas = tpsCanvas;

        // The director's object stays inactive until its chapter is filled in, so the three
        // checkpoints are in place when it is switched on.
        GameObject& directorObject = CreateInactive("Director");
        auto& director = directorObject.AddComponent<EnemySpawnManager>();
        Chapter chapter;
        for (int k = 0; k < 3; ++k) {
            CheckPoint cp;
            cp.checkpoint = &CreateInactive("Checkpoint" + std::to_string(k));
            chapter.checkPoints.push_back(cp);
        }
        director.chapters = {chapter};
        directorObject.SetActive(true);

        chatPanel = &CreateInactive("ChatPanel");
        label = &Create("ChatText", chatPanel).AddComponent<Text>();
        debate = &Create("Debate").AddComponent<CutSceneManager>();
        debate->chatPanel = chatPanel;
        debate->chatText = label;
        debate->dialogue = {"Who talked?", "Not me.", "Then who?"};
        Frames(1);
    }

    // The label's changes since the debate began, with the real time of each.
    [[nodiscard]] std::vector<std::pair<std::string, double>> Shown() const {
        std::vector<std::pair<std::string, double>> out;
        // Matching on the label's path keeps out text changes elsewhere. The real-time stamp keeps
        // the gaps measurable when the time scale is zero.
        for (const TraceEvent& e : trace.events)
            if (e.kind == "text" && e.data["path"] == label->gameObject().path())
                out.push_back({e.data["value"].get<std::string>(), e.rt});
        return out;
    }

    // Position in the trace of the first activation of the object at `path`; -1 if none.
    [[nodiscard]] long ActivatedAt(std::string_view path) const {
        // The position in the trace serves as the order, because activations in one frame can
        // share a time but not an index.
        for (std::size_t i = 0; i < trace.events.size(); ++i) {
            const TraceEvent& e = trace.events[i];
            if (e.kind == "active" && e.data["path"] == path && e.data["value"] == true)
                return static_cast<long>(i);
        }
        return -1;
    }

    GameObject* tpsPlayer = nullptr;
    GameObject* tpsCamera = nullptr;
    GameObject* tpsCanvas = nullptr;
    GameObject* chatPanel = nullptr;
    Text* label = nullptr;
    CutSceneManager* debate = nullptr;
};

TEST_F(CutSceneManagerTest, EachLineGivesWayToTheNextOneTypingStepAfterItsLastCharacter) {
    debate->StartDebate();
    EXPECT_TRUE(chatPanel->activeSelf());
    Time::SetTimeScale(0);  // typing runs in real time
    RunFor(3);

    const auto shown = Shown();
    // An assertion, since the next line reads the first two entries.
    ASSERT_GE(shown.size(), 2u);
    double step = shown[1].second - shown[0].second;
    // Typing advances on frames, so a step is the delay rounded up to a frame: never shorter, and
    // less than one frame longer.
    EXPECT_GE(step, debate->delay);
    EXPECT_LT(step, debate->delay + kFrame);
    // The same step must hold across the ends of lines too, so a pause after "Who talked?" would
    // break the equality here.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_DOUBLE_EQ(shown[i].second - shown[i - 1].second, step)
            << "no pause between " << shown[i - 1].first << " and " << shown[i].first;
    std::vector<std::string> texts;
    for (const auto& [text, at] : shown) texts.push_back(text);
    // Finds the index of a finished line. The entry right after it must be the first letter of the
    // next line, so the label is not blanked in between.
    const auto whole = [&](const std::string& line) {
        return std::find(texts.begin(), texts.end(), line) - texts.begin();
    };
    EXPECT_EQ(texts[static_cast<std::size_t>(whole("Who talked?")) + 1], "N");
    EXPECT_EQ(texts[static_cast<std::size_t>(whole("Not me.")) + 1], "T");
    EXPECT_EQ(texts.back(), "Then who?");
}

TEST_F(CutSceneManagerTest, AfterTheLastLineTheOnFootPlayerComesBackAndTheNextCheckpointStarts) {
    debate->StartDebate();
    // At 2.5 s the debate still holds the panel and checkpoint 0; the further second carries it
    // past the last character.
    RunFor(2.5);
    EXPECT_TRUE(chatPanel->activeSelf());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    RunFor(1);
    EXPECT_FALSE(chatPanel->activeSelf());
    EXPECT_EQ(debate->dialogueCounter, 3);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    const long camera = ActivatedAt("TpsCamera");
    const long player = ActivatedAt("TpsPlayer");
    const long canvas = ActivatedAt("TpsCanvas");
    // With the camera found at 0 or later, the two comparisons below also prove that the player
    // and canvas were found, since a missing one would give -1.
    ASSERT_GE(camera, 0);
    EXPECT_LT(camera, player);
    EXPECT_LT(player, canvas);
}

TEST_F(CutSceneManagerTest, ADebateThatHasRunOutOfLinesDoesNotStartAgain) {
    debate->StartDebate();
    RunFor(3);
    // The first run must be over, or the second start would meet a debate still in progress.
    ASSERT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    // Counted before the second start, so that only the warning from the refusal is measured.
    const int warnings = Warnings();
    debate->StartDebate();
    RunFor(3);
    EXPECT_FALSE(chatPanel->activeSelf());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    EXPECT_EQ(Warnings(), warnings + 1);
}

}  // namespace
}  // namespace hl::test
