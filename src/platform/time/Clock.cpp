// Frame-by-frame advance of the clocks.
#include "platform/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace hl {

void Clock::BeginFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    ++frameCount_;
    unscaledDeltaTime_ = realSeconds;
    unscaledTime_ += realSeconds;
    deltaTime_ = std::min(realSeconds, kMaximumDeltaTime) * timeScale_;
    time_ += deltaTime_;
    smoothDeltaTime_ = frameCount_ == 1
                           ? deltaTime_
                           : smoothDeltaTime_ + kSmoothing * (deltaTime_ - smoothDeltaTime_);
    accumulator_ += deltaTime_;
}

bool Clock::TakeFixedStep() {
    // A tolerance far below one step keeps 0.02 + 0.02 + ... from losing a step to rounding.
    constexpr double kTolerance = 1e-9;
    if (accumulator_ + kTolerance < kFixedDeltaTime) return false;
    accumulator_ -= kFixedDeltaTime;
    fixedTime_ += kFixedDeltaTime;
    inFixedStep_ = true;
    return true;
}

bool Clock::SetTimeScale(double scale) {
    // NaN would poison every clock, and an infinite scale would owe endless fixed steps.
    if (!std::isfinite(scale) || scale < 0) return false;
    timeScale_ = scale;
    return true;
}

}  // namespace hl
