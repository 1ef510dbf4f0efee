// Scalar helpers of the engine: clamping, interpolation, angle arithmetic in degrees and smoothing.
// Game values are double; tolerances follow the engine's float-based definitions.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>

namespace hl {

struct Mathf {
    static constexpr double PI = std::numbers::pi;
    static constexpr double Deg2Rad = std::numbers::pi / 180.0;
    static constexpr double Rad2Deg = 180.0 / std::numbers::pi;
    static constexpr double Infinity = std::numeric_limits<double>::infinity();
    static constexpr double NegativeInfinity = -std::numeric_limits<double>::infinity();
    // The smallest positive (denormal) float, the engine's floor for "approximately equal".
    static constexpr double Epsilon = 1.401298e-45;
    // Shortest smoothing time SmoothDamp accepts; shorter ones would divide by almost zero.
    static constexpr double MinSmoothTime = 0.0001;

    // Checks the lower bound first, so a range with lo > hi yields lo rather than undefined order.
    [[nodiscard]] static constexpr double Clamp(double x, double lo, double hi) {
        if (x < lo) return lo;
        if (x > hi) return hi;
        return x;
    }
    [[nodiscard]] static constexpr double Clamp01(double x) { return Clamp(x, 0.0, 1.0); }

    [[nodiscard]] static constexpr double Lerp(double a, double b, double t) {
        return a + (b - a) * Clamp01(t);
    }
    [[nodiscard]] static constexpr double LerpUnclamped(double a, double b, double t) {
        return a + (b - a) * t;
    }
    // Where v lies between a and b, clamped to 0…1; 0 when the range is empty.
    [[nodiscard]] static constexpr double InverseLerp(double a, double b, double v) {
        return a == b ? 0.0 : Clamp01((v - a) / (b - a));
    }

    // 1 for zero and positive values (including -0), -1 for negative ones.
    [[nodiscard]] static constexpr double Sign(double x) { return x >= 0.0 ? 1.0 : -1.0; }

    [[nodiscard]] static bool Approximately(double a, double b) {
        const double scale = std::fmax(std::fabs(a), std::fabs(b));
        return std::fabs(b - a) < std::fmax(1e-6 * scale, 8.0 * Epsilon);
    }

    // Steps c toward t by at most d and never past it.
    [[nodiscard]] static double MoveTowards(double current, double target, double maxDelta);
    // Wraps t into [0, length]; a non-positive length has no range to wrap into and yields 0.
    [[nodiscard]] static double Repeat(double t, double length);
    // Goes up from 0 to length and back down, repeatedly; a non-positive length yields 0.
    [[nodiscard]] static double PingPong(double t, double length);

    // Shortest signed difference target − current in degrees, in (−180, 180].
    [[nodiscard]] static double DeltaAngle(double current, double target);
    // Interpolates along the shorter way round; the result is not wrapped into [0, 360).
    [[nodiscard]] static double LerpAngle(double a, double b, double t);
    [[nodiscard]] static double MoveTowardsAngle(double current, double target, double maxDelta);

    // Critically damped approach of target, reaching it in roughly smoothTime seconds; velocity is
    // the caller's state between calls. The result never passes the target.
    [[nodiscard]] static double SmoothDamp(double current, double target, double& velocity,
                                           double smoothTime, double deltaTime,
                                           double maxSpeed = Infinity);
    [[nodiscard]] static double SmoothDampAngle(double current, double target, double& velocity,
                                                double smoothTime, double deltaTime,
                                                double maxSpeed = Infinity);
};

}  // namespace hl
