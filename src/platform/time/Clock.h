// The engine's clocks: game time (scaled by the time scale, each frame's advance capped), real
// time, frame times, and the fixed-step accumulator.
#pragma once

#include <cstdint>

namespace hl {

class Clock {
public:
    static constexpr double kFixedDeltaTime = 0.02;
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
    static constexpr double kSmoothing = 0.2;

    // Starts a frame that took `realSeconds` of real time.
    void BeginFrame(double realSeconds);
    // True while a fixed step is owed; each true result consumes one step.
    [[nodiscard]] bool TakeFixedStep();
    void EndFixedStep() { inFixedStep_ = false; }

    // Returns false (and changes nothing) for a negative or non-finite scale.
    bool SetTimeScale(double scale);
    void MarkLevelLoad() { levelLoadTime_ = time_; }

    [[nodiscard]] double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    [[nodiscard]] double frameStartTime() const { return time_; }
    [[nodiscard]] double deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    [[nodiscard]] double unscaledTime() const { return unscaledTime_; }
    [[nodiscard]] double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    [[nodiscard]] double smoothDeltaTime() const { return smoothDeltaTime_; }
    [[nodiscard]] double fixedTime() const { return fixedTime_; }
    [[nodiscard]] double timeScale() const { return timeScale_; }
    [[nodiscard]] double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    [[nodiscard]] std::int64_t frameCount() const { return frameCount_; }
    [[nodiscard]] bool inFixedStep() const { return inFixedStep_; }

private:
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double smoothDeltaTime_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    double timeScale_ = 1;
    double levelLoadTime_ = 0;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace hl
