// A UI object's rectangle within its parent's: anchors (fractions of the parent's rectangle that
// its corners follow), a pivot (the fraction of its own rectangle its position refers to), a
// position of the pivot from the anchors' reference point, and a size beyond the anchors' span,
// all in the canvas's reference units. A UI object without one fills its parent.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace hl {

class RectTransform final : public Component {
    HL_COMPONENT(RectTransform)

    // The rectangle within a parent rectangle, in the same units.
    [[nodiscard]] Rect Place(const Rect& parent) const;

    Vector2 anchorMin{0.5, 0.5};
    Vector2 anchorMax{0.5, 0.5};
    Vector2 pivot{0.5, 0.5};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
};

}  // namespace hl
