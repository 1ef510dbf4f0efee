// The intro scene: the narration typed in real time whatever the time scale, the sequence's
// animation events reaching the controller through the relay, the title with its blast, and the
// main menu loaded through the loading routine even while the narration is still typing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/anim/AnimationEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/ExplosionForce.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "story/AnimationEventHandler.h"
#include "story/IntroSceneManager.h"
#include "support/CodeScenes.h"

namespace hl {
namespace {

// Builds the intro scene in code and drives it by frames of this length and by animation events
// raised on the sequence object. An event goes to the AnimationEventHandler there, which passes it
// on to the IntroSceneManager, and the manager switches objects, sets off the car or loads the
// menu. Narration is typed by the frames themselves, independently of the events. Results are read
// from the live objects, and from the trace where order matters.
constexpr double kFrame = 1.0 / 64;

class IntroSceneManagerTest : public ::testing::Test {
protected:
    IntroSceneManagerTest() {
        // Registered up front so that the load in the last test has a scene to go to.
        scenes.Add("MainMenu", nullptr);
        engine.trace().AddSink(trace);
        Scene& scene = engine.ResetScene("IntroScene");
        // Creates an object, sets its active state and returns its address, which the scene keeps
        // valid while it is loaded.
        const auto make = [&](std::string name, bool active, GameObject* parent = nullptr) {
            GameObject& o = scene.CreateObject(std::move(name), parent);
            o.SetActive(active);
            return &o;
        };
        GameObject* canvas = make("Canvas", true);
        loadingScreen = make("LoadingScreen", false, canvas);
        chatPanel = make("ChatPanel", false, canvas);
        // The first three groups start visible because events hide them; the fourth starts hidden
        // because it comes with the title.
        for (int i = 0; i < 4; ++i) packs[i] = make("FightPack" + std::to_string(i + 1), i < 3);
        chases[0] = make("PoliceChase", false);
        chases[1] = make("PoliceChase2", false);
        title = make("GameTitle", false);
        blast = make("Blast", false);
        car = make("DestroyCar", true);
        explosion = &car->AddComponent<ExplosionForce>();
        // Off at the start, so that finding it enabled later shows the event did it.
        explosion->SetEnabled(false);
        sequence = make("IntroSequence", true);
        sequence->AddComponent<AnimationEventHandler>();

        // Kept inactive until its references and text are set, so the manager is complete when it
        // is switched on.
        GameObject& managerObject = *make("IntroSceneManager", false);
        intro = &managerObject.AddComponent<IntroSceneManager>();
        intro->loadingScreen = loadingScreen;
        intro->loadingText = &scene.CreateObject("Percent", loadingScreen).AddComponent<Text>();
        intro->loadingSlider = &scene.CreateObject("Bar", loadingScreen).AddComponent<Slider>();
        intro->enemyFightPack_1 = packs[0];
        intro->enemyFightPack_2 = packs[1];
        intro->enemyFightPack_3 = packs[2];
        intro->enemyFightPack_4 = packs[3];
        intro->policeChase = chases[0];
        intro->policeChase2 = chases[1];
        intro->gameTitle = title;
        intro->destroyCar = car;
        intro->blastParticle = blast;
        intro->chatPanel = chatPanel;
        label = &scene.CreateObject("Narration", chatPanel).AddComponent<Text>();
        intro->chatText = label;
        intro->fullText = "The city sleeps.";
        managerObject.SetActive(true);
    }
    // The time scale is static and outlives the engine, so a narration case that leaves it at 0 or
    // 0.25 would otherwise slow the next test.
    ~IntroSceneManagerTest() override { Time::SetTimeScale(1); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Rounds to whole frames: half a second is 32 frames.
    void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
    [[nodiscard]] long IndexOfActivation(const std::string& path) const {
        for (std::size_t i = 0; i < trace.events.size(); ++i) {
            const TraceEvent& e = trace.events[i];
            if (e.kind == "active" && e.data["path"] == path && e.data["value"] == true)
                return static_cast<long>(i);
        }
        return -1;
    }

    // The order of these three matters. The engine is built from the scene source and writes to
    // the recorder, and since members are destroyed in reverse order, both outlive it.
    test::CodeScenes scenes;
    TraceRecorder trace;
    Engine engine{EngineOptions{scenes.Source()}};
    IntroSceneManager* intro = nullptr;
    GameObject* loadingScreen = nullptr;
    GameObject* chatPanel = nullptr;
    Text* label = nullptr;
    GameObject* packs[4] = {};
    GameObject* chases[2] = {};
    GameObject* title = nullptr;
    GameObject* blast = nullptr;
    GameObject* car = nullptr;
    ExplosionForce* explosion = nullptr;
    GameObject* sequence = nullptr;
};

class NarrationTest : public IntroSceneManagerTest, public ::testing::WithParamInterface<double> {};

TEST_P(NarrationTest, TheNarrationIsTypedOneCharacterPerDelayOfRealTimeAndEndsWhole) {
    Time::SetTimeScale(GetParam());
    Frames(1);
    EXPECT_TRUE(chatPanel->activeSelf());
    // The first character appears on the first frame, without waiting for a delay.
    EXPECT_EQ(label->text(), "T");
    // Taken after the first character, so the 16 characters of the text leave 15 steps to time.
    // The five-second limit below makes stuck typing fail the checks instead of looping for ever.
    const double start = Time::unscaledTime();
    while (label->text() != intro->fullText && Time::unscaledTime() - start < 5) Frames(1);
    const double perCharacter = (Time::unscaledTime() - start) / 15;  // 15 steps after the first
    // The average step lies between the delay and one frame more, since a character can only
    // appear on a frame. The same bounds hold at every time scale, including 0.
    EXPECT_GE(perCharacter, intro->delay);
    EXPECT_LT(perCharacter, intro->delay + kFrame);
    // Two more seconds show that the finished text is neither extended nor typed again.
    RunFor(2);
    EXPECT_EQ(label->text(), "The city sleeps.");
    EXPECT_EQ(intro->currentText, "The city sleeps.");
}

INSTANTIATE_TEST_SUITE_P(TimeScales, NarrationTest, ::testing::Values(1.0, 0.25, 0.0));

// Pairs an event name with the object it switches and the state expected afterwards.
struct EventCase {
    const char* event;
    int object;  // index into the test's targets
    bool active;
};

TEST_F(IntroSceneManagerTest, TheSequencesEventsSwitchTheirObjectsThroughTheRelay) {
    Frames(1);
    GameObject* targets[] = {packs[0], packs[1], packs[2], chases[0], chases[1]};
    // Events are found by name, so these strings, OnHideFighPack1 included, have to be spelled as
    // the handler knows them.
    const EventCase cases[] = {
        {"OnHideFighPack1", 0, false},
        {"OnHideFightPack2", 1, false},
        {"OnHideFightPack3", 2, false},
        {"OnActivatePoliceChase", 3, true},
        {"OnActivateSecondPoliceChase", 4, true},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.event);
        // The object must start in the opposite state, or the check after the event would pass
        // without any change.
        ASSERT_NE(targets[c.object]->activeSelf(), c.active);
        ASSERT_TRUE(RaiseAnimationEvent(*sequence, c.event));
        EXPECT_EQ(targets[c.object]->activeSelf(), c.active);
    }
}

TEST_F(IntroSceneManagerTest, TheTitleComesWithTheFourthGroupAndTheBlastThenTheCarExplodes) {
    Frames(1);
    ASSERT_TRUE(RaiseAnimationEvent(*sequence, "OnShowGameTitle"));
    const long titleAt = IndexOfActivation("GameTitle");
    const long packAt = IndexOfActivation("FightPack4");
    const long blastAt = IndexOfActivation("Blast");
    // Once the title is found, the rising order below also rules out -1 for the group and the
    // blast.
    ASSERT_GE(titleAt, 0);
    EXPECT_LT(titleAt, packAt);
    EXPECT_LT(packAt, blastAt);
    EXPECT_TRUE(explosion->enabled());
    // Checked before another frame runs, because the physics step would use up the waiting push.
    EXPECT_TRUE(explosion->pending()) << "the push comes in the next physics step";
}

TEST_F(IntroSceneManagerTest, LoadingTheMainMenuMidNarrationHidesThePanelAtOnce) {
    Frames(1);
    RunFor(0.5);
    // Makes sure the narration is still unfinished, which is the situation this test is about.
    ASSERT_NE(label->text(), intro->fullText);
    ASSERT_TRUE(RaiseAnimationEvent(*sequence, "OnLoadMainMenu"));
    // No frame has run since the event, so the panel and the loading screen must change inside the
    // call itself.
    EXPECT_FALSE(chatPanel->activeSelf());
    EXPECT_TRUE(loadingScreen->activeSelf());
    // Gives the loading routine frames to finish and replace the scene, after which the manager's
    // static handle must read as null.
    Frames(20);
    EXPECT_EQ(engine.activeScene().name(), "MainMenu");
    EXPECT_EQ(IntroSceneManager::instance.get(), nullptr) << "the intro scene is gone";
}

}  // namespace
}  // namespace hl
