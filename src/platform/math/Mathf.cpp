// Scalar helpers that need more than one expression: wrapping, angle steps and smooth-damp.
#include "platform/math/Mathf.h"

#include <algorithm>

namespace hl {

// Steps, wraps and smooths scalars, and reduces the angle versions to the plain ones: DeltaAngle
// wraps a difference through Repeat, and the others work on current plus that difference. Results
// may therefore lie outside 0…360. Smoothing keeps no state here, so the caller must hand the same
// velocity variable back on each call.
double Mathf::MoveTowards(double current, double target, double maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

double Mathf::Repeat(double t, double length) {
    // Written as a negation so that a NaN length also yields 0.
    if (!(length > 0.0)) return 0.0;
    // floor rounds down, so negatives wrap upward: −30 with length 360 becomes −30 + 360 = 330.
    // The clamp catches rounding errors at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0, length);
}

double Mathf::PingPong(double t, double length) {
    if (!(length > 0.0)) return 0.0;
    const double wrapped = Repeat(t, length * 2.0);
    // With length 3, t = 4 gives 3 − |4 − 3| = 2, already on the way down.
    return length - std::fabs(wrapped - length);
}

double Mathf::DeltaAngle(double current, double target) {
    double delta = Repeat(target - current, 360.0);
    // From 10 to 350 the wrapped difference 340 becomes −20; exactly 180 stays positive.
    if (delta > 180.0) delta -= 360.0;
    return delta;
}

double Mathf::LerpAngle(double a, double b, double t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

double Mathf::MoveTowardsAngle(double current, double target, double maxDelta) {
    const double delta = DeltaAngle(current, target);
    // Returns target as given, which may be whole turns away from current: 350 toward 10 with a
    // step of 30 gives 10, not 370.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

double Mathf::SmoothDamp(double current, double target, double& velocity, double smoothTime,
                         double deltaTime, double maxSpeed) {
    smoothTime = std::max(MinSmoothTime, smoothTime);
    deltaTime = std::max(0.0, deltaTime);
    const double omega = 2.0 / smoothTime;
    const double x = omega * deltaTime;
    // Approximates exp(−x) without calling it; at x = 0 it is 1, so no elapsed time means no
    // decay.
    const double e = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);

    // Limiting the distance considered, rather than the velocity, caps the speed smoothly.
    const double maxChange = std::max(0.0, maxSpeed) * smoothTime;
    const double change = Clamp(current - target, -maxChange, maxChange);
    const double goal = current - change;

    const double temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    const double result = goal + (change + temp) * e;

    // Tested against the real target, not the goal that the speed limit may have moved nearer.
    const bool overshoots =
        (current < target && result >= target) || (current > target && result <= target);
    if (overshoots) {
        velocity = 0.0;
        return target;
    }
    return result;
}

double Mathf::SmoothDampAngle(double current, double target, double& velocity, double smoothTime,
                              double deltaTime, double maxSpeed) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime,
                      deltaTime, maxSpeed);
}

}  // namespace hl
