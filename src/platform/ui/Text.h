// A UI text label: what it shows, in which size (reference units), colour and alignment within
// its rectangle, wrapped at the rectangle's width or not. Every change of what it shows is traced.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace hl {

enum class TextAnchor {
    upperLeft,
    upperCenter,
    upperRight,
    middleLeft,
    middleCenter,
    middleRight,
    lowerLeft,
    lowerCenter,
    lowerRight
};
HL_ENUM(TextAnchor, upperLeft, upperCenter, upperRight, middleLeft, middleCenter, middleRight,
        lowerLeft, lowerCenter, lowerRight)

class Text final : public Component {
    HL_COMPONENT(Text)

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text);

    Color color = Color::white;
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::middleCenter;
    bool wrap = true;
    bool bold = false;
    bool raycastTarget = false;  // a label lets pointers through to what lies under it

private:
    std::string text_;
};

}  // namespace hl
