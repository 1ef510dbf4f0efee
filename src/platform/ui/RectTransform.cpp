// Placing a rectangle against its parent's.
#include "platform/ui/RectTransform.h"

namespace hl {

Rect RectTransform::Place(const Rect& parent) const {
    const double left = parent.x + anchorMin.x * parent.width;
    const double right = parent.x + anchorMax.x * parent.width;
    const double bottom = parent.y + anchorMin.y * parent.height;
    const double top = parent.y + anchorMax.y * parent.height;
    const double width = right - left + sizeDelta.x;
    const double height = top - bottom + sizeDelta.y;
    // The pivot sits at the anchors' point at the pivot's fraction, moved by the position.
    const double pivotX = left + (right - left) * pivot.x + anchoredPosition.x;
    const double pivotY = bottom + (top - bottom) * pivot.y + anchoredPosition.y;
    return {pivotX - pivot.x * width, pivotY - pivot.y * height, width, height};
}

HL_REFLECT(RectTransform, Component) {
    HL_FIELDS(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

}  // namespace hl
