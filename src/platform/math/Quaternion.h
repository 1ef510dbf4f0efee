// Unit quaternion rotations in the left-handed world: a positive angle about an axis turns
// clockwise when looking along the axis (+90° about y takes forward to right).
#pragma once

#include "platform/math/Vector3.h"

namespace hl {

struct Quaternion {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    static const Quaternion identity;

    // Turns z degrees about z, then x about x, then y about y, all about the fixed world axes.
    [[nodiscard]] static Quaternion Euler(double xDeg, double yDeg, double zDeg);
    [[nodiscard]] static Quaternion Euler(Vector3 degrees) {
        return Euler(degrees.x, degrees.y, degrees.z);
    }
    // Identity when the axis is (nearly) zero.
    [[nodiscard]] static Quaternion AngleAxis(double angleDeg, Vector3 axis);
    // Turns +z to forward with +y as close to up as possible; identity for a zero forward. When up
    // is parallel to forward, the smallest turn from +z to forward is used.
    [[nodiscard]] static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    // The smallest turn taking the direction of from to the direction of to.
    [[nodiscard]] static Quaternion FromToRotation(Vector3 from, Vector3 to);

    [[nodiscard]] static constexpr double Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees of the turn between two rotations, 0…180.
    [[nodiscard]] static double Angle(Quaternion a, Quaternion b);
    [[nodiscard]] static Quaternion Inverse(Quaternion q);
    // Spherical blend along the shorter arc; t is clamped to 0…1.
    [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, double t);
    [[nodiscard]] static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, double t);
    // Normalized component blend along the shorter arc; t is clamped to 0…1.
    [[nodiscard]] static Quaternion Lerp(Quaternion a, Quaternion b, double t);
    // Turns from toward to by at most maxDegrees, never past to.
    [[nodiscard]] static Quaternion RotateTowards(Quaternion from, Quaternion to,
                                                  double maxDegrees);

    // Each angle in [0, 360); x is read in [0, 90] ∪ [270, 360). At x = ±90° the y and z turns
    // share an axis, and the whole of it is reported in y with z = 0.
    [[nodiscard]] Vector3 eulerAngles() const;
    // Identity when the quaternion is (nearly) zero.
    [[nodiscard]] Quaternion normalized() const;

    // a * b rotates by b first, then by a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        const Vector3 axis{q.x, q.y, q.z};
        const Vector3 t = Vector3::Cross(axis, v) * 2.0;
        return v + t * q.w + Vector3::Cross(axis, t);
    }
    Quaternion& operator*=(Quaternion o) { return *this = *this * o; }
    // Equal only when the dot product exceeds 1 − 1e-6: q and −q are the same turn, yet unequal.
    friend constexpr bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0 - 1e-6; }
};

inline constexpr Quaternion Quaternion::identity{0.0, 0.0, 0.0, 1.0};

}  // namespace hl
