// The timing wheel against the order it replaces: one heap of every wake-up, taken earliest due
// first and ties in scheduling order, for waits on the wheel, past due, beyond its span, clocks
// that jump a whole turn and more, and times that never come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/time/WakeWheel.h"

namespace hl {
namespace {

// What one heap of them all gives: every wake-up due by the limit, in order.
class ReferenceWakes {
public:
    void Add(const Wake& wake) { wakes_.push_back(wake); }
    void TakeDue(double limit, std::vector<Wake>& out) {
        std::vector<Wake> due, rest;
        for (const Wake& w : wakes_) (w.due <= limit ? due : rest).push_back(w);
        std::sort(due.begin(), due.end(), WakeEarlier{});
        out.insert(out.end(), due.begin(), due.end());
        wakes_.swap(rest);
    }
    [[nodiscard]] std::size_t size() const { return wakes_.size(); }

private:
    std::vector<Wake> wakes_;
};

struct WheelCase {
    const char* name;
    double frameSeconds;  // how far the limit moves per take; below 0: random up to its size
    double longestWait;   // waits are drawn from 0 up to this, some of them negative
    double tieShare;      // the share of waits that reuse one of a few due times exactly
    int frames;
};

void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.name;
}

class WakeWheelTest : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WakeWheelTest, TakesWhatOneHeapWouldInTheSameOrder) {
    const WheelCase& c = GetParam();
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<double> unit(0, 1);
    WakeWheel wheel;
    ReferenceWakes reference;
    std::uint64_t sequence = 0;
    double now = 0;
    for (int frame = 0; frame < c.frames; ++frame) {
        const int added = static_cast<int>(unit(random) * 40);
        for (int i = 0; i < added; ++i) {
            double wait = unit(random) * c.longestWait;
            if (unit(random) < c.tieShare) wait = std::floor(unit(random) * 4) * 0.125;
            if (unit(random) < 0.02) wait = -wait;
            const Wake wake{now + wait, ++sequence, static_cast<std::uint32_t>(sequence % 97),
                            static_cast<std::uint32_t>(frame)};
            wheel.Add(wake);
            reference.Add(wake);
        }
        now += c.frameSeconds >= 0 ? c.frameSeconds : unit(random) * -c.frameSeconds;
        std::vector<Wake> got, expected;
        wheel.TakeDue(now, got);
        reference.TakeDue(now, expected);
        ASSERT_EQ(got.size(), expected.size()) << "frame " << frame;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].sequence, expected[i].sequence) << "frame " << frame << ", wake " << i;
            ASSERT_EQ(got[i].due, expected[i].due);
        }
        ASSERT_EQ(wheel.size(), reference.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, WakeWheelTest,
    ::testing::Values(WheelCase{"ShortWaitsAtSixtyFrames", 1.0 / 60, 2, 0.3, 600},
                      WheelCase{"WaitsBeyondTheWheel", 1.0 / 30, 40, 0.1, 1500},
                      WheelCase{"ManyTiesInOneFrame", 0.25, 1, 0.9, 200},
                      WheelCase{"ClockJumpsOverWholeTurns", -30, 20, 0.2, 200},
                      WheelCase{"PausedFramesBetweenOthers", -0.01, 0.5, 0.2, 800}),
    [](const auto& info) { return info.param.name; });

TEST(WakeWheelNeverDueTest, InfiniteAndNaNTimesAreKeptAndNeverTaken) {
    WakeWheel wheel;
    wheel.Add({std::numeric_limits<double>::quiet_NaN(), 1, 1, 1});
    wheel.Add({std::numeric_limits<double>::infinity(), 2, 2, 1});
    wheel.Add({0.5, 3, 3, 1});
    std::vector<Wake> due;
    wheel.TakeDue(1e12, due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].sequence, 3u);
    EXPECT_EQ(wheel.size(), 2u);
}

}  // namespace
}  // namespace hl
