// Timed routines: when their waits resume, and what ends them (deactivation, destruction,
// stopping) or does not (disabling the component), including a routine that ends itself mid-body.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/time/Routine.h"
#include "platform/time/Time.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

using Frames_ = std::vector<std::int64_t>;

enum class WaitKind { Game, Real, Frame };

// The arguments are kept in the coroutine's frame, but the vector is only pointed to and must
// outlive the routine. A frame number is noted only if the wait ends, so an empty vector means it
// never resumed.
Routine WaitOnce(Frames_* resumed, WaitKind kind, double seconds) {
    switch (kind) {
        case WaitKind::Game:
            co_await WaitForSeconds{seconds};
            break;
        case WaitKind::Real:
            co_await WaitForSecondsRealtime{seconds};
            break;
        case WaitKind::Frame:
            co_await NextFrame{};
            break;
    }
    resumed->push_back(Time::frameCount());
}

// Notes the frame of every resumption, forever.
Routine Ticker(Frames_* ticks) {
    for (;;) {
        // The wait comes before the note, so a ticker started before frame 1 notes 1 first and a
        // start alone leaves no tick.
        co_await NextFrame{};
        ticks->push_back(Time::frameCount());
    }
}

using RoutineTest = EngineTest;

struct WaitCase {
    const char* name;
    double timeScale;
    WaitKind kind;
    double seconds;
    std::int64_t resumeFrame;  // 0: never
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

// Where in a frame the routine is started. The expected resume frame is the same for all three, as
// waits count from the starting frame and not from the moment within it.
enum class StartAt { Update, LateUpdate, BetweenFrames };

std::string Name(StartAt at) {
    switch (at) {
        case StartAt::Update:
            return "InUpdate";
        case StartAt::LateUpdate:
            return "InLateUpdate";
        case StartAt::BetweenFrames:
            return "BetweenFrames";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

// Each of the 11 waits is combined with each of the 3 starting points, which makes 33 tests.
class Waits : public EngineTest,
              public ::testing::WithParamInterface<std::tuple<WaitCase, StartAt>> {};

// Frames last 0.25 s of real time; the routine starts in or right after frame 1.
TEST_P(Waits, ResumeOnTheFirstFrameAfterTheWaitHasPassedCountedFromTheStartingFrame) {
    // Named, not bound: a lambda below captures the case.
    const WaitCase& c = std::get<0>(GetParam());
    const StartAt at = std::get<1>(GetParam());
    Time::SetTimeScale(c.timeScale);
    Frames_ resumed;
    LifecycleProbe& host = Probed("Host");
    auto start = [&](LifecycleProbe& p) {
        // The probe's callback runs in every frame, so the check limits it to one start. Between
        // frames the count is still 1 after Frames(1), so the direct call below passes it too.
        if (Time::frameCount() == 1) p.StartCoroutine(WaitOnce(&resumed, c.kind, c.seconds));
    };
    if (at == StartAt::Update) host.On("Update", start);
    if (at == StartAt::LateUpdate) host.On("LateUpdate", start);
    Frames(1);
    if (at == StartAt::BetweenFrames) start(host);
    EXPECT_EQ(resumed, Frames_{}) << "never in the frame it was started";
    // Enough frames for the slowest case, which resumes in frame 17, and ample for the cases that
    // must never resume.
    Frames(40);
    EXPECT_EQ(resumed, c.resumeFrame ? Frames_{c.resumeFrame} : Frames_{});
}

// Waits count from frame 1. At 0.25 s a frame, 0.5 s ends in frame 3, and 0.6 s is not over until
// frame 4. At a quarter speed a frame adds 0.0625 s of game time, so 1 s takes 16 frames and ends
// in frame 17, while the same wait in real time takes 4 and ends in frame 5. A wait of zero still
// takes one frame, even when paused.
INSTANTIATE_TEST_SUITE_P(
    Cases, Waits,
    ::testing::Combine(
        ::testing::Values(WaitCase{"GameZero", 1, WaitKind::Game, 0, 2},
                          WaitCase{"GameTwoFrames", 1, WaitKind::Game, 0.5, 3},
                          WaitCase{"GameJustOverTwoFrames", 1, WaitKind::Game, 0.6, 4},
                          WaitCase{"GameSlowMotionTakesFourTimesLonger", 0.25, WaitKind::Game, 1.0,
                                   17},
                          WaitCase{"RealSlowMotionTakesItsOwnTime", 0.25, WaitKind::Real, 1.0, 5},
                          WaitCase{"GamePausedNever", 0, WaitKind::Game, 0.5, 0},
                          WaitCase{"GameZeroPaused", 0, WaitKind::Game, 0, 2},
                          WaitCase{"RealPaused", 0, WaitKind::Real, 0.5, 3},
                          WaitCase{"RealZero", 1, WaitKind::Real, 0, 2},
                          WaitCase{"NextFrame", 1, WaitKind::Frame, 0, 2},
                          WaitCase{"NextFramePaused", 0, WaitKind::Frame, 0, 2}),
        ::testing::Values(StartAt::Update, StartAt::LateUpdate, StartAt::BetweenFrames)),
    [](const auto& info) {
        // Both parts are needed, as GoogleTest requires unique names within a suite and each wait
        // appears three times.
        return std::string(std::get<0>(info.param).name) + "_" + Name(std::get<1>(info.param));
    });

TEST_F(RoutineTest, BodyRunsAtOnceUpToItsFirstWaitAndResumesAfterTheFramesUpdates) {
    std::vector<std::string> steps;
    LifecycleProbe& host = Probed("Host");
    // The lambda captures nothing and takes a pointer instead: a coroutine's captures live in the
    // lambda object and not in its frame, so they could be gone by the time it resumes.
    auto body = [](std::vector<std::string>* out) -> Routine {
        out->push_back("begin");
        co_await NextFrame{};
        out->push_back("resumed");
    };
    host.StartCoroutine(body(&steps));
    // No frame has run yet, so "begin" comes from within StartCoroutine itself.
    EXPECT_EQ(steps, std::vector<std::string>{"begin"});
    host.On("Update", [&](LifecycleProbe&) { steps.push_back("update"); });
    host.On("LateUpdate", [&](LifecycleProbe&) { steps.push_back("late"); });
    Frames(1);
    // Routines waiting for the next frame resume between Update and LateUpdate, so LateUpdate
    // already sees what they changed.
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "update", "resumed", "late"}));
}

struct EndCase {
    const char* name;
    // Receives both the owner and the handle, though only the StopCoroutine case needs the handle.
    void (*act)(LifecycleProbe& owner, Coroutine routine);
    // Six means the routine ran on undisturbed, zero that it ended at once, and one that it got a
    // last step before its owner was destroyed.
    int ticksAfter;  // over the 3 frames after the act, then 3 more after reactivating
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class Ending : public EngineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Ending, RoutineEndsOnDeactivationOrDestructionButNotOnDisabling) {
    const EndCase& c = GetParam();
    GameObject& parent = Create("Parent");
    LifecycleProbe& owner = Probed("Owner", &parent);
    Frames_ ticks;
    const Coroutine routine = owner.StartCoroutine(Ticker(&ticks));
    Frames(2);
    // Fixes the starting point: these two ticks are subtracted from the total below.
    ASSERT_EQ(ticks, (Frames_{1, 2}));

    // These references turn empty once their object is destroyed, so the reactivation below
    // touches only what still exists.
    const Ref<LifecycleProbe> survivor(&owner);
    const Ref<GameObject> parentRef(&parent);
    c.act(owner, routine);
    Frames(3);
    if (parentRef) parentRef->SetActive(true);
    // Reactivating must not bring an ended routine back, which the three frames after it would
    // show as extra ticks.
    if (survivor) survivor->gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(static_cast<int>(ticks.size()) - 2, c.ticksAfter);
    // Any count below six means the routine ended, and then the scheduler must have dropped it as
    // well, not merely stopped resuming it.
    if (c.ticksAfter < 6) {
        EXPECT_EQ(engine.scheduler().liveRoutines(), 0u)
            << "an ended routine leaves nothing behind";
        EXPECT_FALSE(engine.scheduler().IsRunning(routine));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ending,
    ::testing::Values(
        EndCase{"DisableComponent", [](LifecycleProbe& o, Coroutine) { o.SetEnabled(false); }, 6},
        EndCase{"DeactivateObject",
                [](LifecycleProbe& o, Coroutine) { o.gameObject().SetActive(false); }, 0},
        EndCase{"DeactivateParent",
                [](LifecycleProbe& o, Coroutine) { o.gameObject().parent()->SetActive(false); }, 0},
        // Destruction takes effect at the end of the next frame, after its routines ran.
        EndCase{"DestroyObject", [](LifecycleProbe& o, Coroutine) { Destroy(&o.gameObject()); }, 1},
        EndCase{"DestroyParent",
                [](LifecycleProbe& o, Coroutine) { Destroy(o.gameObject().parent()); }, 1},
        EndCase{"DestroyComponent", [](LifecycleProbe& o, Coroutine) { Destroy(&o); }, 1},
        EndCase{"StopAllCoroutines", [](LifecycleProbe& o, Coroutine) { o.StopAllCoroutines(); },
                0},
        EndCase{"StopCoroutine", [](LifecycleProbe& o, Coroutine r) { o.StopCoroutine(r); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatRoutine) {
    LifecycleProbe& owner = Probed("Owner");
    Frames_ a, b;
    const Coroutine first = owner.StartCoroutine(Ticker(&a));
    owner.StartCoroutine(Ticker(&b));
    Frames(1);
    // Stopped between frames 1 and 2, so the first ticker keeps its single tick while its sibling
    // on the same owner runs on.
    owner.StopCoroutine(first);
    Frames(2);
    EXPECT_EQ(a, Frames_{1});
    EXPECT_EQ(b, (Frames_{1, 2, 3}));
}

TEST_F(RoutineTest, StaleHandleOfAnEndedRoutineDoesNotStopTheRoutineReusingItsSlot) {
    LifecycleProbe& owner = Probed("Owner");
    // A body with no wait runs to its end inside StartCoroutine, so the handle returned already
    // belongs to an ended routine.
    auto instant = []() -> Routine { co_return; };
    const Coroutine ended = owner.StartCoroutine(instant());
    EXPECT_FALSE(engine.scheduler().IsRunning(ended));
    Frames_ ticks;
    const Coroutine next = owner.StartCoroutine(Ticker(&ticks));
    ASSERT_EQ(next.slot, ended.slot) << "the freed slot is reused, which is what this checks";
    // Both handles name the same slot, so the slot alone cannot decide which routine is meant. If
    // it did, this would stop the ticker and leave it without ticks.
    owner.StopCoroutine(ended);
    Frames(2);
    EXPECT_EQ(ticks, (Frames_{1, 2}));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectFinishesTheStepAndNeverResumes) {
    LifecycleProbe& owner = Probed("Owner");
    std::vector<std::string> steps;
    auto body = [](LifecycleProbe* self, std::vector<std::string>* out) -> Routine {
        co_await NextFrame{};
        // This ends the routine while its own body is running. The body still carries on to its
        // next co_await, so the coroutine's frame must not be freed before then.
        self->gameObject().SetActive(false);
        out->push_back("after deactivating");
        co_await NextFrame{};
        out->push_back("resumed again");
    };
    owner.StartCoroutine(body(&owner, &steps));
    Frames(2);
    // Active again before frame 3, so a routine that was only suspended by the deactivation would
    // resume and add a second step.
    owner.gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(steps, std::vector<std::string>{"after deactivating"});
    EXPECT_EQ(engine.scheduler().liveRoutines(), 0u);
}

TEST_F(RoutineTest, WaitOfNaNSecondsNeverResumesAndHoldsNoOtherWaitBack) {
    LifecycleProbe& owner = Probed("Owner");
    Frames_ never, soon;
    // Every ordered comparison with NaN is false, so this wait never counts as passed. It is
    // started first, so a queue that stopped at its first unfinished wait would hold the second
    // one back as well.
    owner.StartCoroutine(WaitOnce(&never, WaitKind::Game, std::nan("")));
    owner.StartCoroutine(WaitOnce(&soon, WaitKind::Game, 0.5));
    Frames(4);
    EXPECT_EQ(never, Frames_{});
    EXPECT_EQ(soon, Frames_{2});
    // The one still alive is the NaN wait: it has not ended, it just never comes due.
    EXPECT_EQ(engine.scheduler().liveRoutines(), 1u);
}

TEST_F(RoutineTest, RoutineThatStopsItselfFinishesTheStepAndNeverResumes) {
    LifecycleProbe& owner = Probed("Owner");
    std::vector<std::string> steps;
    // Assigned only once StartCoroutine returns. The body gets its address and reads it after its
    // first wait, by which time it is set.
    Coroutine self;
    auto body = [](LifecycleProbe* host, Coroutine* me, std::vector<std::string>* out) -> Routine {
        co_await NextFrame{};
        host->StopCoroutine(*me);
        out->push_back("after stopping");
        // A routine stopped in mid-step still reaches this wait, which must not put it back among
        // the waiting ones.
        co_await WaitForSeconds{0};
        out->push_back("resumed again");
    };
    self = owner.StartCoroutine(body(&owner, &self, &steps));
    Frames(3);
    EXPECT_EQ(steps, std::vector<std::string>{"after stopping"});
    EXPECT_EQ(engine.scheduler().liveRoutines(), 0u);
}

TEST_F(RoutineTest, RoutineThatStopsAllRoutinesOfItsOwnerEndsItsSiblingsAndItself) {
    LifecycleProbe& owner = Probed("Owner");
    Frames_ sibling;
    std::vector<std::string> steps;
    owner.StartCoroutine(Ticker(&sibling));
    auto body = [](LifecycleProbe* host, std::vector<std::string>* out) -> Routine {
        // Ends in frame 2. The sibling was started first and has ticked by then, so it keeps ticks
        // 1 and 2 and gets no third.
        co_await WaitForSeconds{0.5};
        host->StopAllCoroutines();
        out->push_back("after stopping all");
        co_await NextFrame{};
        out->push_back("resumed again");
    };
    owner.StartCoroutine(body(&owner, &steps));
    Frames(4);
    EXPECT_EQ(steps, std::vector<std::string>{"after stopping all"});
    EXPECT_EQ(sibling, (Frames_{1, 2}));
    EXPECT_EQ(engine.scheduler().liveRoutines(), 0u);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnObjectEndsWithTheObject) {
    LifecycleProbe& owner = Probed("Owner");
    std::vector<std::string> steps;
    auto body = [](LifecycleProbe* self, std::vector<std::string>* out) -> Routine {
        co_await NextFrame{};
        // Destruction takes effect at the end of the frame, so the step finishes on a live object.
        // The routine goes with its object then and does not reach its second step.
        Destroy(&self->gameObject());
        out->push_back("after destroying");
        co_await NextFrame{};
        out->push_back("resumed again");
    };
    owner.StartCoroutine(body(&owner, &steps));
    const Ref<LifecycleProbe> ref(&owner);
    Frames(3);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(steps, std::vector<std::string>{"after destroying"});
    EXPECT_EQ(engine.scheduler().liveRoutines(), 0u);
}

TEST_F(RoutineTest, RoutinesStartedFromInsideARoutineRunAndResume) {
    LifecycleProbe& owner = Probed("Owner");
    Frames_ inner;
    auto spawner = [](LifecycleProbe* host, Frames_* out) -> Routine {
        // This runs in frame 1, so the inner routines, which wait for the next frame, resume in
        // frame 2 along with this one.
        co_await NextFrame{};
        // Enough to make the scheduler's tables grow while this routine is running.
        for (int i = 0; i < 200; ++i) host->StartCoroutine(WaitOnce(out, WaitKind::Frame, 0));
        co_await NextFrame{};
        // Negated so that the spawner's own entry, -2, cannot be mistaken for one of the 200
        // entries of 2.
        out->push_back(-Time::frameCount());
    };
    owner.StartCoroutine(spawner(&owner, &inner));
    Frames(3);
    ASSERT_EQ(inner.size(), 201u);
    EXPECT_EQ(std::count(inner.begin(), inner.end(), 2), 200)
        << "each inner routine resumes the next frame";
    // The inner routines began waiting before the spawner's second wait, so they resume ahead of
    // it and its -2 does not come first.
    EXPECT_EQ(inner.front(), 2);
    EXPECT_EQ(engine.scheduler().liveRoutines(), 0u);
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectIsNotStartedAndSaysSo) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    LifecycleProbe& owner = Probed("Asleep");
    owner.gameObject().SetActive(false);
    Frames_ resumed;
    bool ran = false;
    auto body = [](bool* flag) -> Routine {
        *flag = true;
        co_return;
    };
    // Calling the lambda only creates the routine. Its body waits for StartCoroutine to run it, so
    // a refused start leaves the flag false.
    const Coroutine routine = owner.StartCoroutine(body(&ran));
    // The handle of a refused start is empty and tests as false, so a caller can tell that nothing
    // is running.
    EXPECT_FALSE(routine);
    EXPECT_FALSE(ran);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back().kind, "warning");
}

}  // namespace
}  // namespace hl
