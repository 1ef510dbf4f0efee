// Two-component value type for screen and UI positions, texture offsets and sizes.
#pragma once

#include <cmath>

#include "platform/math/Mathf.h"

namespace hl {

// Provides two-component arithmetic as small values passed by copy. The operators work per
// component, and distance, blending and stepping are written with them. Lengths around 1e-5 and
// below count as nothing in both normalization and equality, so very small quantities need scaling
// up before either is used.
struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;

    // Enough for comparing lengths without a root, provided the limit is squared too.
    [[nodiscard]] double sqrMagnitude() const { return x * x + y * y; }
    [[nodiscard]] double magnitude() const { return std::sqrt(sqrMagnitude()); }
    // The zero vector when the length is too small to give a direction.
    [[nodiscard]] Vector2 normalized() const {
        const double length = magnitude();
        // {3, 4} has length 5 and gives {0.6, 0.8}.
        return length > 1e-5 ? Vector2{x / length, y / length} : Vector2{};
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
    friend constexpr Vector2 operator*(Vector2 v, double s) { return {v.x * s, v.y * s}; }
    friend constexpr Vector2 operator*(double s, Vector2 v) { return {v.x * s, v.y * s}; }
    // Does not check for a zero divisor; normalized and MoveTowards test the length before they
    // divide.
    friend constexpr Vector2 operator/(Vector2 v, double s) { return {v.x / s, v.y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(double s) { return *this = *this * s; }
    Vector2& operator/=(double s) { return *this = *this / s; }
    // Equal when closer than 1e-5, so values that went through different arithmetic still match.
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10; }

    [[nodiscard]] static constexpr double Dot(Vector2 a, Vector2 b) {
        return a.x * b.x + a.y * b.y;
    }
    [[nodiscard]] static double Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // Component-wise product under a name of its own, since operator* here takes a vector and a
    // number.
    [[nodiscard]] static constexpr Vector2 Scale(Vector2 a, Vector2 b) {
        return {a.x * b.x, a.y * b.y};
    }
    // t is not limited: 1.5 goes half the distance again beyond b, and −1 goes backwards from a.
    [[nodiscard]] static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, double t) {
        return a + (b - a) * t;
    }
    [[nodiscard]] static constexpr Vector2 Lerp(Vector2 a, Vector2 b, double t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    [[nodiscard]] static Vector2 MoveTowards(Vector2 current, Vector2 target, double maxDelta) {
        const Vector2 toTarget = target - current;
        const double distance = toTarget.magnitude();
        // Returning target itself makes the arrival exact, free of rounding. The zero test matters
        // for a negative maxDelta, which the first test lets through: without it, equal points
        // would divide 0 by 0.
        if (distance <= maxDelta || distance == 0.0) return target;
        // From {0, 0} toward {3, 4} with maxDelta 2, the unit direction {0.6, 0.8} gives {1.2,
        // 1.6}. A negative maxDelta moves away from target.
        return current + toTarget / distance * maxDelta;
    }
};

// inline lets several source files include these definitions without clashing at link time.
inline constexpr Vector2 Vector2::zero{0.0, 0.0};
inline constexpr Vector2 Vector2::one{1.0, 1.0};
// Up is +y here, so coordinates that grow downward need their y flipped before use with these
// directions.
inline constexpr Vector2 Vector2::up{0.0, 1.0};
inline constexpr Vector2 Vector2::down{0.0, -1.0};
inline constexpr Vector2 Vector2::left{-1.0, 0.0};
inline constexpr Vector2 Vector2::right{1.0, 0.0};

}  // namespace hl
