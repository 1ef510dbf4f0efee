// Delayed calls by method name: when they come due in game time, what cancels them and what
// does not, and what happens to names no method has.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/time/Time.h"
#include "support/core/CallTarget.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

using Calls = std::vector<std::string>;

class InvokeTest : public EngineTest {
protected:
    // The object's name is also the key CallsOf() looks the calls up by, so two targets in one
    // test need different names.
    CallTarget& Target(std::string name = "Target") {
        return Create(std::move(name)).AddComponent<CallTarget>();
    }
    // Counts what the recorder has seen since SetUp() attached it, whichever part of the engine
    // the warning came from.
    [[nodiscard]] std::size_t Warnings() const {
        return static_cast<std::size_t>(
            std::count_if(recorder.events.begin(), recorder.events.end(),
                          [](const TraceEvent& e) { return e.kind == "warning"; }));
    }
    // The calls one object's target received, as "<method>@<frame>".
    [[nodiscard]] Calls CallsOf(std::string_view object) const {
        Calls out;
        // Cuts off the object's name and the one character after it: for "Target" the first 7
        // characters go and "Ping@1" remains.
        for (const std::string& entry : log.Of(object))
            out.push_back(entry.substr(object.size() + 1));
        return out;
    }
    void SetUp() override { engine.trace().AddSink(recorder); }

    TraceRecorder recorder;
};

// An empty expected list means the call never comes due, and the test then also requires it to be
// still pending.
struct DueCase {
    const char* name;
    double timeScale;
    double delay;
    Calls expected;  // within 20 frames of 0.25 s, the call posted between frames 0 and 1
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

class InvokeDue : public InvokeTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(InvokeDue, ComesDueAfterTheDelayInGameTime) {
    const DueCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    CallTarget& target = Target();
    target.Invoke("Ping", c.delay);
    EXPECT_TRUE(target.IsInvoking("Ping"));
    Frames(20);
    EXPECT_EQ(CallsOf("Target"), c.expected);
    // A call that has run is no longer pending, while one held back by paused time waits on
    // without limit.
    EXPECT_EQ(target.IsInvoking("Ping"), c.expected.empty());
}

// Game time is 0.25 s at frame 1 and 0.5 s at frame 2, so a delay of 0.3 s misses frame 1 and runs
// in frame 2. At half speed a frame adds 0.125 s, and 1 s takes 8 of them. A negative delay counts
// as zero, and at scale 0 no game time passes at all.
INSTANTIATE_TEST_SUITE_P(Cases, InvokeDue,
                         ::testing::Values(DueCase{"NoDelay", 1, 0, {"Ping@1"}},
                                           DueCase{"OneFrame", 1, 0.25, {"Ping@1"}},
                                           DueCase{"JustOverOneFrame", 1, 0.3, {"Ping@2"}},
                                           DueCase{"OneSecond", 1, 1, {"Ping@4"}},
                                           DueCase{"HalfSpeed", 0.5, 1, {"Ping@8"}},
                                           DueCase{"NegativeDelayIsNone", 1, -3, {"Ping@1"}},
                                           DueCase{"PausedNever", 0, 0.5, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvokeTest, CallPostedDuringAFrameIsNotRunInThatFrame) {
    CallTarget& target = Target();
    bool posted = false;
    Probed("Poster").On("Update", [&](LifecycleProbe&) {
        // Update runs every frame, so the flag keeps this to a single call, posted in the middle
        // of frame 1. It is due at once but still has to wait for frame 2.
        if (!posted) target.Invoke("Ping", 0);
        posted = true;
    });
    Frames(1);
    EXPECT_EQ(CallsOf("Target"), Calls{});
    Frames(1);
    EXPECT_EQ(CallsOf("Target"), Calls{"Ping@2"});
}

TEST_F(InvokeTest, DueCallsRunInDueOrderAndTiesInPostingOrder) {
    CallTarget& target = Target();
    target.Invoke("Pong", 0.5);
    target.Invoke("Ping", 0.5);
    target.Invoke("Echo", 0.25);  // needs an argument: refused
    // Posted last but due first, so it runs in frame 1, ahead of the two calls due at 0.5 s, which
    // keep their posting order.
    target.Invoke("Pong", 0.25);
    Frames(2);
    EXPECT_EQ(CallsOf("Target"), (Calls{"Pong@1", "Pong@2", "Ping@2"}));
}

TEST_F(InvokeTest, RepeatingCallRunsOncePerFrame) {
    CallTarget& target = Target();
    // A single Invoke gives a call in each frame, so the method posts itself again while it runs.
    // If a call posted with no delay could still run in the same frame, this would never end.
    target.Invoke("Again", 0);
    Frames(3);
    EXPECT_EQ(CallsOf("Target"), (Calls{"Again@1", "Again@2", "Again@3"}));
}

TEST_F(InvokeTest, CancelByNameCancelsEveryPendingCallOfThatNameOnThatComponentOnly) {
    CallTarget& target = Target();
    CallTarget& other = Target("Other");
    target.Invoke("Ping", 0.25);
    target.Invoke("Ping", 0.75);
    target.Invoke("Pong", 0.5);
    other.Invoke("Ping", 0.5);
    // Takes out both Ping calls of this component, but neither its Pong nor the other component's
    // Ping.
    target.CancelInvoke("Ping");
    EXPECT_FALSE(target.IsInvoking("Ping"));
    EXPECT_TRUE(target.IsInvoking("Pong"));
    EXPECT_TRUE(other.IsInvoking("Ping"));
    // Four frames make 1 s, past the longest delay of 0.75 s, so a call that wrongly survived
    // would show up in the log.
    Frames(4);
    EXPECT_EQ(CallsOf("Target"), Calls{"Pong@2"});
    EXPECT_EQ(CallsOf("Other"), Calls{"Ping@2"});
}

TEST_F(InvokeTest, CancelAllCancelsEveryPendingCallOfThatComponent) {
    CallTarget& target = Target();
    CallTarget& other = Target("Other");
    target.Invoke("Ping", 0.25);
    target.Invoke("Pong", 0.5);
    other.Invoke("Pong", 0.5);
    target.CancelInvoke();
    // Without a name the question is whether any call at all is pending on this component.
    EXPECT_FALSE(target.IsInvoking());
    Frames(4);
    EXPECT_EQ(CallsOf("Target"), Calls{});
    EXPECT_EQ(CallsOf("Other"), Calls{"Pong@2"});
    // Holds only because the other target's call has run by now: a call still waiting counts as
    // pending work.
    EXPECT_FALSE(engine.HasPendingWork());
}

TEST_F(InvokeTest, CallCancelledAndPostedAgainRunsOnceAtTheNewTime) {
    CallTarget& target = Target();
    target.Invoke("Ping", 0.25);
    target.CancelInvoke("Ping");
    target.Invoke("Ping", 0.75);
    Frames(4);
    // The cancelled call was due in frame 1 and the new one in frame 3, so an extra "Ping@1" would
    // mean that posting again had revived the old one.
    EXPECT_EQ(CallsOf("Target"), Calls{"Ping@3"});
}

struct RefusedCase {
    const char* name;
    const char* method;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class InvokeRefused : public InvokeTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(InvokeRefused, IsIgnoredWithAWarning) {
    CallTarget& target = Target();
    target.Invoke(GetParam().method, 0);
    // The warning comes when the call is posted, before any frame has run, and exactly once.
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_FALSE(target.IsInvoking(GetParam().method));
    EXPECT_FALSE(target.IsInvoking());
    Frames(2);
    EXPECT_EQ(CallsOf("Target"), Calls{});
    EXPECT_FALSE(engine.HasPendingWork());
}

// A name no method has and an empty one are refused, but so are names that look usable: Echo needs
// an argument, and Update cannot be called by name.
INSTANTIATE_TEST_SUITE_P(Names, InvokeRefused,
                         ::testing::Values(RefusedCase{"Unknown", "Pang"}, RefusedCase{"Empty", ""},
                                           RefusedCase{"NeedsAnArgument", "Echo"},
                                           RefusedCase{"NotCallableByName", "Update"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SurvivesCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*act)(CallTarget& target);
};

void PrintTo(const SurvivesCase& c, std::ostream* os) {
    *os << c.name;
}

class InvokeSurvives : public InvokeTest, public ::testing::WithParamInterface<SurvivesCase> {};

TEST_P(InvokeSurvives, PendingCallStillRuns) {
    CallTarget& target = Target();
    target.Invoke("Ping", 0.5);
    // This happens before frame 1, so the target is already disabled, inactive or stopped when the
    // call comes due in frame 2.
    GetParam().act(target);
    Frames(3);
    EXPECT_EQ(CallsOf("Target"), Calls{"Ping@2"});
}

// Delayed calls differ here from routines, which end when their object is deactivated or
// StopAllCoroutines is called.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvokeSurvives,
    ::testing::Values(
        SurvivesCase{"DisabledComponent", [](CallTarget& t) { t.SetEnabled(false); }},
        SurvivesCase{"DeactivatedObject", [](CallTarget& t) { t.gameObject().SetActive(false); }},
        SurvivesCase{"StopAllCoroutines", [](CallTarget& t) { t.StopAllCoroutines(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct DestroyedCase {
    const char* name;
    bool destroyObject;
};

void PrintTo(const DestroyedCase& c, std::ostream* os) {
    *os << c.name;
}

class InvokeDestroyed : public InvokeTest, public ::testing::WithParamInterface<DestroyedCase> {};

TEST_P(InvokeDestroyed, DestructionCancelsPendingCalls) {
    CallTarget& target = Target();
    // Due in frame 2, after the target is gone, while Pong is due in frame 1, while it still
    // exists.
    target.Invoke("Ping", 0.5);
    target.Invoke("Pong", 0.25);
    if (GetParam().destroyObject)
        Destroy(&target.gameObject());
    else
        Destroy(&target);
    EXPECT_TRUE(target.IsInvoking("Ping")) << "nothing happens before the end of the frame";
    // Pong comes due in the next frame, before that frame ends and destroys the target.
    Frames(4);
    EXPECT_EQ(CallsOf("Target"), Calls{"Pong@1"});
    EXPECT_FALSE(engine.HasPendingWork());
    // The scheduler must hold no entry for the destroyed target, which could otherwise keep the
    // engine waiting for a call that cannot run.
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvokeDestroyed,
                         ::testing::Values(DestroyedCase{"Object", true},
                                           DestroyedCase{"Component", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hl
