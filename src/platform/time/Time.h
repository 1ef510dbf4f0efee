// Static reads of the current engine's clocks for game code, and the time-scale switch.
#pragma once

#include <cstdint>

namespace hl {

struct Time {
    [[nodiscard]] static double time();
    [[nodiscard]] static double deltaTime();
    [[nodiscard]] static double unscaledTime();
    [[nodiscard]] static double unscaledDeltaTime();
    [[nodiscard]] static double realtimeSinceStartup() { return unscaledTime(); }
    [[nodiscard]] static double smoothDeltaTime();
    [[nodiscard]] static double fixedDeltaTime();
    [[nodiscard]] static double fixedTime();
    [[nodiscard]] static double timeSinceLevelLoad();
    [[nodiscard]] static double timeScale();
    [[nodiscard]] static std::int64_t frameCount();
    // Negative and non-finite scales are ignored with a warning; every change is traced.
    static void SetTimeScale(double scale);
};

}  // namespace hl
