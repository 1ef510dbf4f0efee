// A UI scroll view: a content object scrolled inside the view, and the normalized position of
// the view over it (0 to 1 on each axis: x from the left end, y from the bottom end). Scroll bars
// linked to the view follow its position, and moving a linked bar moves the view.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace hl {

class Scrollbar;

class ScrollView final : public Component {
    HL_COMPONENT(ScrollView)

    [[nodiscard]] Vector2 normalizedPosition() const { return position_; }
    [[nodiscard]] double horizontalNormalizedPosition() const { return position_.x; }
    [[nodiscard]] double verticalNormalizedPosition() const { return position_.y; }
    // Each axis is clamped to 0…1 and moves the bar linked to it; an axis the view does not
    // scroll along stays where it is. A value that is not a number is refused with a warning.
    void SetNormalizedPosition(Vector2 position);
    void SetHorizontalNormalizedPosition(double value);
    void SetVerticalNormalizedPosition(double value);

    // The object scrolled; changing it leaves the position as it was.
    Ref<GameObject> content;
    bool horizontal = false;
    bool vertical = true;
    // Linked when the view awakes: from then on the view takes each value the bar is set to.
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;

    // Takes the linked bars' values as its position.
    void Awake() override;

private:
    void Move(Vector2 position);
    void FollowBar(const Scrollbar& bar, double value);

    Vector2 position_{0, 1};  // without bars, the view starts at the top left of its content
    bool movingBars_ = false;
};

}  // namespace hl
