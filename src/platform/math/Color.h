// RGBA colour with components in 0…1 (not clamped, so colours can be scaled for emission).
#pragma once

#include "platform/math/Mathf.h"

namespace hl {

// Holds a colour as a plain value whose arithmetic treats alpha like the other components: adding
// two opaque colours gives alpha 2, and scaling by 0.5 halves alpha too. The blends and the
// comparison are built on these operators, so a change to one of them reaches both.
struct Color {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;

    static const Color white;
    static const Color black;
    static const Color clear;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;

    friend constexpr Color operator+(Color p, Color q) {
        return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
    }
    friend constexpr Color operator-(Color p, Color q) {
        return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a};
    }
    // Component-wise product, used to tint.
    friend constexpr Color operator*(Color p, Color q) {
        return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
    }
    friend constexpr Color operator*(Color c, double s) {
        return {c.r * s, c.g * s, c.b * s, c.a * s};
    }
    friend constexpr Color operator*(double s, Color c) { return c * s; }
    // Same tolerance as vectors: closer than 1e-5 as a four-component vector.
    friend constexpr bool operator==(Color p, Color q) {
        // Comparing the squared distance with 1e-10, the square of 1e-5, saves a root.
        // Near-equality does not chain: a may equal b and b equal c while a and c differ.
        const Color d = p - q;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10;
    }

    // A t outside 0…1 extrapolates: from 0.2 to 0.6 at t = 1.5 gives 0.8.
    [[nodiscard]] static constexpr Color LerpUnclamped(Color p, Color q, double t) {
        return p + (q - p) * t;
    }
    // Here t = 1.5 is cut to 1 and gives q.
    [[nodiscard]] static constexpr Color Lerp(Color p, Color q, double t) {
        return LerpUnclamped(p, q, Mathf::Clamp01(t));
    }
};

// Defined after the struct because a constexpr member of type Color needs the complete type.
inline constexpr Color Color::white{1.0, 1.0, 1.0, 1.0};
inline constexpr Color Color::black{0.0, 0.0, 0.0, 1.0};
inline constexpr Color Color::clear{0.0, 0.0, 0.0, 0.0};
inline constexpr Color Color::red{1.0, 0.0, 0.0, 1.0};
inline constexpr Color Color::green{0.0, 1.0, 0.0, 1.0};
inline constexpr Color Color::blue{0.0, 0.0, 1.0, 1.0};
inline constexpr Color Color::yellow{1.0, 0.92156863, 0.015686275, 1.0};
inline constexpr Color Color::cyan{0.0, 1.0, 1.0, 1.0};
inline constexpr Color Color::magenta{1.0, 0.0, 1.0, 1.0};
inline constexpr Color Color::gray{0.5, 0.5, 0.5, 1.0};

}  // namespace hl
