// Construction of rotations (Euler angles, axis, look direction), reading them back, and blends.
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

constexpr Quaternion Negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Wraps into [0, 360): a tiny negative angle wraps to 360 exactly, which reads back as 0.
double WrapDegrees(double degrees) {
    const double wrapped = Mathf::Repeat(degrees, 360.0);
    return wrapped >= 360.0 ? 0.0 : wrapped;
}

// The rotation whose matrix has columns right, up and forward (an orthonormal basis).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    const double m00 = r.x, m01 = u.x, m02 = f.x;
    const double m10 = r.y, m11 = u.y, m12 = f.y;
    const double m20 = r.z, m21 = u.z, m22 = f.z;
    const double trace = m00 + m11 + m22;
    Quaternion q;
    // Dividing by the largest of the four candidates keeps the result accurate for every turn.
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// AngleAxis about an axis of unit length, which it would normalize to itself, with the same
// bits: a turn by nothing (Euler angles are mostly about one or two axes) takes no sine.
[[nodiscard]] Quaternion AboutAxis(double angleDeg, const Vector3& unit) {
    const double half = angleDeg * Mathf::Deg2Rad * 0.5;
    const double s = half == 0.0 ? half : std::sin(half);  // sin(±0) is ±0
    const double c = half == 0.0 ? 1.0 : std::cos(half);
    return {unit.x * s, unit.y * s, unit.z * s, c};
}

}  // namespace

Quaternion Quaternion::Euler(double xDeg, double yDeg, double zDeg) {
    return AboutAxis(yDeg, Vector3::up) * AboutAxis(xDeg, Vector3::right) *
           AboutAxis(zDeg, Vector3::forward);
}

Quaternion Quaternion::AngleAxis(double angleDeg, Vector3 axis) {
    const Vector3 unit = axis.normalized();
    if (unit == Vector3::zero) return identity;
    return AboutAxis(angleDeg, unit);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;
    const Vector3 r = Vector3::Cross(up, f).normalized();
    if (r == Vector3::zero) return FromToRotation(Vector3::forward, f);
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    const double cosine = Vector3::Dot(a, b);
    if (cosine < -1.0 + 1e-12) {
        Vector3 axis = Vector3::Cross(a, Vector3::up);
        if (axis.sqrMagnitude() < 1e-6) axis = Vector3::Cross(a, Vector3::right);
        return AngleAxis(180.0, axis);
    }
    // (a × b, 1 + a·b) is the half-angle turn from a to b once normalized.
    const Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0 + cosine}.normalized();
}

double Quaternion::Angle(Quaternion a, Quaternion b) {
    const double dot = std::min(std::fabs(Dot(a, b)), 1.0);
    if (dot > 1.0 - 1e-6) return 0.0;
    return std::acos(dot) * 2.0 * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const double sqrNorm = Dot(q, q);
    if (sqrNorm < 1e-30) return identity;
    return {-q.x / sqrNorm, -q.y / sqrNorm, -q.z / sqrNorm, q.w / sqrNorm};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, double t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, double t) {
    a = a.normalized();
    b = b.normalized();
    double cosine = Dot(a, b);
    if (cosine < 0.0) {
        b = Negated(b);
        cosine = -cosine;
    }
    double wa = 1.0 - t;
    double wb = t;
    // Nearly equal rotations: sin(θ) is too small to divide by, and a straight blend is exact
    // enough.
    if (cosine < 1.0 - 1e-9) {
        const double theta = std::acos(std::min(cosine, 1.0));
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                      wa * a.w + wb * b.w}
        .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, double t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0) b = Negated(b);
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, double maxDegrees) {
    const double angle = Angle(from, to);
    if (angle == 0.0) return to;
    return Slerp(from, to, std::min(1.0, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    // Entries of the rotation matrix R = Ry · Rx · Rz that isolate the three angles.
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m01 = 2.0 * (q.x * q.y - q.w * q.z);
    const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
    const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double xRad = std::atan2(-m12, cosX);
    double yRad = 0.0;
    double zRad = 0.0;
    if (cosX > 1e-9) {
        yRad = std::atan2(m02, m22);
        zRad = std::atan2(m10, m11);
    } else if (m12 < 0.0) {
        yRad = std::atan2(m01, m00);
    } else {
        yRad = std::atan2(-m01, m00);
    }
    return {WrapDegrees(xRad * Mathf::Rad2Deg), WrapDegrees(yRad * Mathf::Rad2Deg),
            WrapDegrees(zRad * Mathf::Rad2Deg)};
}

Quaternion Quaternion::normalized() const {
    const double norm = std::sqrt(Dot(*this, *this));
    if (norm < 1e-15) return identity;
    return {x / norm, y / norm, z / norm, w / norm};
}

}  // namespace hl
