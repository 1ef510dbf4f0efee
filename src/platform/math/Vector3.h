// Three-component value type for positions, directions and scales in the left-handed world
// (+x right, +y up, +z forward).
#pragma once

#include <cmath>

#include "platform/math/Mathf.h"

namespace hl {

struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;

    [[nodiscard]] constexpr double sqrMagnitude() const { return x * x + y * y + z * z; }
    [[nodiscard]] double magnitude() const { return std::sqrt(sqrMagnitude()); }
    // The zero vector when the length is below 1e-5, too small to give a direction.
    [[nodiscard]] Vector3 normalized() const;

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
    friend constexpr Vector3 operator*(Vector3 v, double s) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator*(double s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator/(Vector3 v, double s) { return {v.x / s, v.y / s, v.z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(double s) { return *this = *this * s; }
    Vector3& operator/=(double s) { return *this = *this / s; }
    // Equal when closer than 1e-5, so positions that went through different arithmetic still
    // match; the relation is therefore not transitive.
    friend constexpr bool operator==(Vector3 a, Vector3 b) {
        return (a - b).sqrMagnitude() < 1e-10;
    }

    [[nodiscard]] static constexpr double Dot(Vector3 a, Vector3 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The usual formula; in the left-handed world Cross(right, up) is forward.
    [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] static double Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    [[nodiscard]] static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, double t) {
        return a + (b - a) * t;
    }
    [[nodiscard]] static constexpr Vector3 Lerp(Vector3 a, Vector3 b, double t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }

    // Steps along the line toward target; returns target itself once it is within reach.
    [[nodiscard]] static Vector3 MoveTowards(Vector3 current, Vector3 target, double maxDelta);
    // Turns the direction by angle and blends the length linearly; t is clamped to 0…1.
    [[nodiscard]] static Vector3 Slerp(Vector3 a, Vector3 b, double t);
    [[nodiscard]] static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, double t);
    // Unsigned angle in degrees, 0…180; 0 when either vector is (nearly) zero.
    [[nodiscard]] static double Angle(Vector3 from, Vector3 to);
    // Angle in degrees, positive when turning from → to is a positive rotation about axis.
    [[nodiscard]] static double SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Zero when onNormal is (nearly) zero.
    [[nodiscard]] static Vector3 Project(Vector3 v, Vector3 onNormal);
    [[nodiscard]] static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    [[nodiscard]] static Vector3 Reflect(Vector3 direction, Vector3 normal);
    [[nodiscard]] static Vector3 ClampMagnitude(Vector3 v, double maxLength);
    // Vector form of Mathf::SmoothDamp: the result never passes the target.
    [[nodiscard]] static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity,
                                            double smoothTime, double deltaTime,
                                            double maxSpeed = Mathf::Infinity);
};

inline constexpr Vector3 Vector3::zero{0.0, 0.0, 0.0};
inline constexpr Vector3 Vector3::one{1.0, 1.0, 1.0};
inline constexpr Vector3 Vector3::up{0.0, 1.0, 0.0};
inline constexpr Vector3 Vector3::down{0.0, -1.0, 0.0};
inline constexpr Vector3 Vector3::left{-1.0, 0.0, 0.0};
inline constexpr Vector3 Vector3::right{1.0, 0.0, 0.0};
inline constexpr Vector3 Vector3::forward{0.0, 0.0, 1.0};
inline constexpr Vector3 Vector3::back{0.0, 0.0, -1.0};

}  // namespace hl
