// The progress bar shows current of max as its image's fill: the ratio, clamped, 0 when max is 0.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/kits/ProgressBar.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Puts a progress bar and its fill image through pairs of current and max, and checks that both
// report the same ratio. The cases share one parameterised body, while a bar without an image gets
// a plain test that builds its own engine and records the trace.
struct RatioCase {
    int current, max;
    double shown;
};

void PrintTo(const RatioCase& c, std::ostream* os) {
    *os << c.current << " of " << c.max;
}

class ProgressBarRatio : public EngineTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(ProgressBarRatio, ShowsCurrentOfMaxAsTheFill) {
    const RatioCase& c = GetParam();
    Image& fill = Create("Fill").AddComponent<Image>();
    ProgressBar& bar = Create("HealthBar").AddComponent<ProgressBar>();
    bar.fill = &fill;
    // No case expects 0.5, so a SetValue that left the image alone would fail even where the
    // answer is 0.
    fill.SetFillAmount(0.5);
    bar.SetValue(c.current, c.max);
    EXPECT_DOUBLE_EQ(bar.value(), c.shown);
    EXPECT_DOUBLE_EQ(fill.fillAmount(), c.shown);
}

// 150 of 100 would be 1.5 and -20 of 100 would be -0.2; they clamp to 1 and 0. 55 of 0 gives 0,
// not a full bar.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressBarRatio,
                         ::testing::Values(RatioCase{30, 120, 0.25}, RatioCase{7, 7, 1},
                                           RatioCase{0, 100, 0}, RatioCase{0, 0, 0},
                                           RatioCase{55, 0, 0}, RatioCase{150, 100, 1},
                                           RatioCase{-20, 100, 0}));

TEST(ProgressBar, WithoutAFillImageKeepsTheValueAndWarns) {
    Engine engine;
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    ProgressBar& bar = engine.activeScene().CreateObject("Bar").AddComponent<ProgressBar>();
    bar.SetValue(1, 4);
    // 1 / 4 is exact in binary, so plain equality holds.
    EXPECT_EQ(bar.value(), 0.25);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].kind, "warning");
}

}  // namespace
}  // namespace hl
