// Vector operations that take more than a line: stepping, spherical blends, angles, smooth-damp.
#include "platform/math/Vector3.h"

#include <algorithm>

namespace hl {

namespace {

// Below this product of squared lengths two vectors have no meaningful angle between them.
constexpr double kAngleEpsilonSqr = 1e-15;

// Any unit vector perpendicular to a unit vector, for turns whose plane is undetermined.
Vector3 AnyPerpendicular(Vector3 unit) {
    Vector3 axis = Vector3::Cross(unit, Vector3::up);
    if (axis.sqrMagnitude() < 1e-6) axis = Vector3::Cross(unit, Vector3::right);
    return axis.normalized();
}

}  // namespace

Vector3 Vector3::normalized() const {
    const double length = magnitude();
    return length > 1e-5 ? *this / length : Vector3{};
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, double maxDelta) {
    const Vector3 toTarget = target - current;
    const double distance = toTarget.magnitude();
    if (distance <= maxDelta || distance == 0.0) return target;
    return current + toTarget / distance * maxDelta;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, double t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, double t) {
    const double lengthA = a.magnitude();
    const double lengthB = b.magnitude();
    // A zero vector has no direction to turn from or to; a straight blend is the only answer.
    if (lengthA < 1e-5 || lengthB < 1e-5) return LerpUnclamped(a, b, t);

    const Vector3 dirA = a / lengthA;
    const Vector3 dirB = b / lengthB;
    const double angle = std::acos(Mathf::Clamp(Dot(dirA, dirB), -1.0, 1.0));
    const double length = Mathf::LerpUnclamped(lengthA, lengthB, t);
    if (angle < 1e-9) return LerpUnclamped(dirA, dirB, t).normalized() * length;

    Vector3 axis = Cross(dirA, dirB);
    axis = axis.sqrMagnitude() < 1e-12 ? AnyPerpendicular(dirA) : axis.normalized();
    // Rodrigues' turn of dirA about an axis perpendicular to it.
    const double turn = angle * t;
    const Vector3 dir = dirA * std::cos(turn) + Cross(axis, dirA) * std::sin(turn);
    return dir * length;
}

double Vector3::Angle(Vector3 from, Vector3 to) {
    const double denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < std::sqrt(kAngleEpsilonSqr)) return 0.0;
    const double cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0, 1.0);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

double Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    const double sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < 1e-30) return zero;
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    return direction - normal * (2.0 * Dot(normal, direction));
}

Vector3 Vector3::ClampMagnitude(Vector3 v, double maxLength) {
    maxLength = std::max(0.0, maxLength);
    const double sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, double smoothTime,
                            double deltaTime, double maxSpeed) {
    smoothTime = std::max(Mathf::MinSmoothTime, smoothTime);
    deltaTime = std::max(0.0, deltaTime);
    const double omega = 2.0 / smoothTime;
    const double x = omega * deltaTime;
    const double e = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);

    const Vector3 change = ClampMagnitude(current - target, std::max(0.0, maxSpeed) * smoothTime);
    const Vector3 goal = current - change;

    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    const Vector3 result = goal + (change + temp) * e;

    // Past the target means the result lies beyond it as seen from where we started.
    if (Dot(target - current, result - target) > 0.0) {
        velocity = zero;
        return target;
    }
    return result;
}

}  // namespace hl
