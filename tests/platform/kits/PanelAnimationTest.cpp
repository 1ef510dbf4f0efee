// Panel play-in and play-out: each takes its duration in real time, whatever the time scale, then
// runs its end's bindings in order; a new play or a deactivation ends the one playing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/kits/PanelAnimation.h"
#include "platform/time/Time.h"
#include "support/core/CallTarget.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Plays a panel in and out frame by frame and checks when its completion bindings run. The
// bindings call methods on a CallTarget, whose calls reach the log as object, method and frame
// number, such as "Target.Pong@3", so one comparison covers order, count and timing. The recorder
// separately keeps trace events, which Ops filters by kind. Tests that leave the duration alone
// rely on a default that ends on the second quarter-second frame.
class PanelAnimationTest : public EngineTest {
protected:
    void SetUp() override {
        engine.trace().AddSink(recorder);
        target = &Create("Target").AddComponent<CallTarget>();
        panel = &Create("Panel").AddComponent<PanelAnimation>();
    }
    [[nodiscard]] MethodBinding Bind(Component& c, std::string method) const {
        return {Ref<Component>(&c), std::move(method), {}};
    }
    [[nodiscard]] std::vector<nlohmann::json> Ops(std::string_view kind) const {
        std::vector<nlohmann::json> out;
        for (const TraceEvent& e : recorder.events)
            if (e.kind == kind) out.push_back(e.data);
        return out;
    }

    TraceRecorder recorder;
    CallTarget* target = nullptr;
    PanelAnimation* panel = nullptr;
};

// One row of the timing table. doneFrame is the duration divided by 0.25 and rounded up, but at
// least 1: 0.3 s gives 2, exactly 1.0 s gives 4, and a zero duration still waits for the first
// frame. timeScale must have no effect on it.
struct PlayCase {
    const char* name;
    bool in;
    double timeScale;
    double duration;
    int doneFrame;  // frames of 0.25 s of real time, the play started before the first
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in PlayCase's namespace;
// failures then print the case name instead of raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class PanelPlay : public PanelAnimationTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PanelPlay, TakesItsDurationInRealTimeThenRunsItsBindingsInOrder) {
    const PlayCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    panel->duration = c.duration;
    auto& bindings = c.in ? panel->onPlayInComplete : panel->onPlayOutComplete;
    auto& otherEnd = c.in ? panel->onPlayOutComplete : panel->onPlayInComplete;
    // Not in alphabetical order, so the log shows that the list's own order is kept.
    bindings = {Bind(*target, "Pong"), Bind(*target, "Ping"), Bind(*target, "Echo")};
    bindings.back().argument = std::int64_t{7};
    // Bound to the end that is not played; if it ran, an "Again" entry would spoil the log
    // comparison.
    otherEnd = {Bind(*target, "Again")};

    c.in ? panel->PlayIn() : panel->PlayOut();
    EXPECT_TRUE(panel->isPlaying());
    // Stops one frame short of the end; for NoDuration this is zero frames, and the play must
    // still count as running.
    Frames(c.doneFrame - 1);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(panel->isPlaying());
    Frames(1);
    const std::string at = "@" + std::to_string(c.doneFrame);
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"Target.Pong" + at, "Target.Ping" + at,
                                                       "Target.Echo7" + at}));
    EXPECT_FALSE(panel->isPlaying());
    Frames(8);
    EXPECT_EQ(log.entries().size(), 3u) << "bindings run once";
}

// Slow and fast cases would end on other frames in game time: OutFast covers 0.5 s of game time
// per frame and would finish on frame 2, OutSlowMotion only on frame 8. The names become test name
// suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, PanelPlay,
                         ::testing::Values(PlayCase{"In", true, 1, 0.3, 2},
                                           PlayCase{"InPaused", true, 0, 0.3, 2},
                                           PlayCase{"OutPaused", false, 0, 1.0, 4},
                                           PlayCase{"OutSlowMotion", false, 0.25, 0.5, 2},
                                           PlayCase{"OutFast", false, 2, 0.75, 3},
                                           PlayCase{"NoDuration", true, 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PanelAnimationTest, PlayInActivatesThePanelAndPlayOutLeavesItActive) {
    panel->gameObject().SetActive(false);
    panel->PlayIn();
    EXPECT_TRUE(panel->gameObject().activeInHierarchy());
    Frames(2);
    panel->PlayOut();
    Frames(2);
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(Ops("anim"), (std::vector<nlohmann::json>{{{"path", "Panel"}, {"op", "panelIn"}},
                                                        {{"path", "Panel"}, {"op", "panelOut"}}}));
}

TEST_F(PanelAnimationTest, ANewPlayEndsTheOneRunningWithoutItsBindings) {
    panel->onPlayInComplete = {Bind(*target, "Ping")};
    panel->onPlayOutComplete = {Bind(*target, "Pong")};
    panel->PlayIn();
    Frames(1);
    panel->PlayOut();
    Frames(4);
    // The play-in would have ended on frame 2. The play-out starts after frame 1 and gets its full
    // two frames, ending on frame 3.
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"Target.Pong@3"}));
}

TEST_F(PanelAnimationTest, ABindingMayStartTheNextPlay) {
    // The panel's own PlayIn runs from inside its completion, so the finished play must not clear
    // the state of the one just started.
    panel->onPlayOutComplete = {Bind(*panel, "PlayIn")};
    panel->onPlayInComplete = {Bind(*target, "Ping")};
    panel->PlayOut();
    Frames(2);
    EXPECT_TRUE(panel->isPlaying()) << "the play-in its binding started";
    Frames(2);
    EXPECT_EQ(log.entries(), (std::vector<std::string>{"Target.Ping@4"}));
}

TEST_F(PanelAnimationTest, DeactivationEndsThePlayAndAPanelUnderAnInactiveParentDoesNotPlay) {
    panel->onPlayInComplete = {Bind(*target, "Ping")};
    panel->onPlayOutComplete = {Bind(*target, "Pong")};
    panel->PlayOut();
    Frames(1);
    panel->gameObject().SetActive(false);
    EXPECT_FALSE(panel->isPlaying());

    GameObject& hidden = Create("Hidden");
    hidden.SetActive(false);
    // With an inactive parent the panel cannot be active in the hierarchy, whatever its own flag
    // says, so PlayIn has to give up with the single warning counted below.
    panel->gameObject().SetParent(&hidden);
    panel->PlayIn();
    EXPECT_FALSE(panel->isPlaying());
    // Long enough for both the interrupted play-out and the refused play-in to have finished, had
    // either still been running.
    Frames(4);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(Ops("warning").size(), 1u);
}

}  // namespace
}  // namespace hl
