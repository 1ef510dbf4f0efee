// Game time, real time, frame times and fixed steps as the frame loop advances them under the
// time scale and the maximum frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "platform/time/Time.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Checks the engine's clocks by running frames of chosen lengths and comparing what a probe object
// saw with values worked out by hand. The probe stores a Sample in each Update and counts each
// FixedUpdate, so a test sets the time scale, runs frames, then reads the fixture's members. Where
// the clocks are read matters: deltaTime is the fixed step inside FixedUpdate, but the scaled and
// capped frame time inside Update.
struct Sample {
    double time, deltaTime, unscaledTime, unscaledDeltaTime, smoothDeltaTime;
};

Sample Now() {
    return {Time::time(), Time::deltaTime(), Time::unscaledTime(), Time::unscaledDeltaTime(),
            Time::smoothDeltaTime()};
}

// Samples the clocks inside every Update and counts fixed steps per frame.
class TimeTest : public EngineTest {
protected:
    TimeTest() {
        Probed("Clockwork")
            .On("Update", [this](LifecycleProbe&) { updates.push_back(Now()); })
            .On("FixedUpdate", [this](LifecycleProbe&) {
                ++fixedSteps;
                fixedDeltas.push_back(Time::deltaTime());
            });
    }
    // Runs one frame and returns the fixed steps it took.
    int StepsIn(double seconds) {
        fixedSteps = 0;
        engine.Frame(seconds);
        return fixedSteps;
    }

    std::vector<Sample> updates;
    // Grows over all the frames of a test, since StepsIn resets only the counter.
    std::vector<double> fixedDeltas;
    int fixedSteps = 0;
};

struct StepCase {
    const char* name;
    double frameSeconds;
    double timeScale;
    // Expected steps of consecutive frames; its length also sets how many frames the test runs.
    std::vector<int> stepsPerFrame;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedSteps : public TimeTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedSteps, ComeFromAnAccumulatorOfScaledCappedTime) {
    const StepCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    std::vector<int> steps;
    for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i)
        steps.push_back(StepsIn(c.frameSeconds));
    // The whole sequence is compared because time left over from one frame decides the count in
    // the next.
    EXPECT_EQ(steps, c.stepsPerFrame);
    for (double d : fixedDeltas)
        EXPECT_DOUBLE_EQ(d, 0.02) << "deltaTime inside a fixed step is the step";
}

// TwoAndAHalf adds 0.05 s a frame: two steps of 0.02 leave 0.01, so the next frame has 0.06 and
// takes three. LongFramesCapped adds only 1/3 s, about 16.67 steps, so the running totals are 16,
// 33, 50 and 66.
INSTANTIATE_TEST_SUITE_P(Cases, FixedSteps,
                         ::testing::Values(StepCase{"OnePerFrame", 0.02, 1, {1, 1, 1, 1}},
                                           StepCase{"TwoAndAHalf", 0.05, 1, {2, 3, 2, 3}},
                                           StepCase{"EveryOther", 0.01, 1, {0, 1, 0, 1}},
                                           StepCase{"HalfSpeed", 0.02, 0.5, {0, 1, 0, 1}},
                                           StepCase{"Paused", 0.05, 0, {0, 0, 0, 0}},
                                           StepCase{"LongFramesCapped", 1.0, 1, {16, 17, 17, 16}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeTest, PausedGameStillUpdatesWithZeroFrameTimeWhileRealTimeRuns) {
    Frames(2);
    Time::SetTimeScale(0);
    // Drops the samples of the first two frames, which brought both clocks to 0.5, so index 0 is
    // the first paused frame.
    updates.clear();
    int steps = 0;
    for (int i = 0; i < 3; ++i) steps += StepsIn(kFrame);
    EXPECT_EQ(steps, 0);
    ASSERT_EQ(updates.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(updates[i].deltaTime, 0);
        EXPECT_EQ(updates[i].time, 0.5) << "game time is frozen";
        EXPECT_EQ(updates[i].unscaledDeltaTime, kFrame);
        // Gives 0.75, 1.0 and 1.25. Quarter seconds are exact in binary, so plain equality holds.
        EXPECT_EQ(updates[i].unscaledTime, 0.5 + kFrame * static_cast<double>(i + 1));
    }
}

TEST_F(TimeTest, SlowMotionScalesGameTimeOnly) {
    Time::SetTimeScale(0.25);
    Frames(4);
    ASSERT_EQ(updates.size(), 4u);
    // A frame of 0.25 s at scale 0.25 gives 0.0625 s, and four of them make 0.25 s of game time.
    EXPECT_EQ(updates.back().deltaTime, 0.0625);
    EXPECT_EQ(updates.back().time, 0.25);
    EXPECT_EQ(updates.back().unscaledDeltaTime, kFrame);
    EXPECT_EQ(updates.back().unscaledTime, 1.0);
}

TEST_F(TimeTest, LongFrameAdvancesGameTimeByAtMostAThirdOfASecond) {
    engine.Frame(1.0);
    engine.Frame(0.2);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_DOUBLE_EQ(updates[0].deltaTime, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(updates[0].time, 1.0 / 3.0);
    EXPECT_EQ(updates[0].unscaledDeltaTime, 1.0) << "real frame time is not capped";
    EXPECT_EQ(updates[0].unscaledTime, 1.0);
    // 0.2 s is under the cap and counts whole; the 2/3 s cut from the first frame is not made up
    // here.
    EXPECT_DOUBLE_EQ(updates[1].deltaTime, 0.2);
    EXPECT_DOUBLE_EQ(updates[1].time, 1.0 / 3.0 + 0.2);
}

TEST_F(TimeTest, SmoothedFrameTimeHoldsWhileConstantAndFollowsAChangeGradually) {
    for (double seconds : {0.1, 0.1, 0.1, 0.2, 0.2, 0.2, 1.0}) engine.Frame(seconds);
    // Each frame moves the average a fifth of the way to the new frame time: 0.1 + 0.2 × (0.2 -
    // 0.1) = 0.12, then 0.136, then 0.1488. The first frame gives its own length, not a blend from
    // zero, and the last blends towards the capped 1/3, not 1.0.
    const std::vector<double> expected = {
        0.1, 0.1, 0.1, 0.12, 0.136, 0.1488, 0.1488 + 0.2 * (1.0 / 3.0 - 0.1488)};
    ASSERT_EQ(updates.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(updates[i].smoothDeltaTime, expected[i], 1e-12) << "frame " << i + 1;
}

TEST_F(TimeTest, TimeSinceLevelLoadCountsFromTheLoad) {
    Frames(4);
    EXPECT_EQ(Time::timeSinceLevelLoad(), 1.0);
    engine.ResetScene("Next");
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0);
    Time::SetTimeScale(0.5);
    Frames(2);
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0.25);
    // Loading a scene restarts only the level clock: game time goes on from 1.0 and gains 2 × 0.25
    // × 0.5.
    EXPECT_EQ(Time::time(), 1.25);
}

class RejectedTimeScale : public TimeTest, public ::testing::WithParamInterface<double> {};

TEST_P(RejectedTimeScale, IsIgnoredWithAWarning) {
    // Set before the recorder is attached, so the single event expected below comes from the
    // rejected call.
    Time::SetTimeScale(0.5);
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    Time::SetTimeScale(GetParam());
    EXPECT_EQ(Time::timeScale(), 0.5);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].kind, "warning");
    Frames(2);
    EXPECT_EQ(Time::time(), 0.25) << "game time keeps the old scale";
}

INSTANTIATE_TEST_SUITE_P(Values, RejectedTimeScale,
                         ::testing::Values(-1.0, -0.25, -std::numeric_limits<double>::infinity(),
                                           std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity()));

}  // namespace
}  // namespace hl
