// The tints a button gives the image on its object as a pointer moves over it and presses it,
// and while it cannot be used. The renderer multiplies the image's colour by the current one.
#pragma once

#include "platform/data/TypeDesc.h"
#include "platform/math/Color.h"

namespace hl {

struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.92, 0.92, 0.92, 1};
    Color pressedColor{0.72, 0.72, 0.72, 1};
    Color disabledColor{0.62, 0.62, 0.62, 0.5};

    [[nodiscard]] Color Tint(bool usable, bool hovered, bool pressed) const {
        if (!usable) return disabledColor;
        if (pressed) return pressedColor;
        return hovered ? highlightedColor : normalColor;
    }
};
HL_RECORD(ColorBlock, normalColor, highlightedColor, pressedColor, disabledColor)

// Where the pointer is relative to a button: over it, and pressed on it. Set by pointer input.
struct PointerOver {
    bool hovered = false;
    bool pressed = false;
};

}  // namespace hl
