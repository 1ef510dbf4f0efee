// Scroll view positions and the two-way link with its scroll bars.
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Scrollbar.h"

namespace hl {

// Keeps one normalized position in step with up to two scroll bars. Awake reads the bars' starting
// values and adds a listener to them. After that the public setters go through Move, which clamps
// the position and pushes it to the bars, while a bar set elsewhere reaches the view through
// FollowBar.
void ScrollView::Awake() {
    if (Scrollbar* bar = horizontalScrollbar.get(); bar && horizontal)
        position_.x = std::clamp(bar->value(), 0.0, 1.0);
    if (Scrollbar* bar = verticalScrollbar.get(); bar && vertical)
        position_.y = std::clamp(bar->value(), 0.0, 1.0);
    // Weak references both ways: a view or bar destroyed first is simply skipped.
    const Ref<ScrollView> self(this);
    for (Scrollbar* bar : {horizontalScrollbar.get(), verticalScrollbar.get()}) {
        if (!bar) continue;
        const Ref<Scrollbar> from(bar);
        bar->AddListener([self, from](double value) {
            ScrollView* view = self.get();
            Scrollbar* source = from.get();
            if (view && source) view->FollowBar(*source, value);
        });
        // A bar linked to both axes needs one listener only, since FollowBar checks both axes.
        if (horizontalScrollbar == verticalScrollbar) break;
    }
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    // One bad axis refuses the whole pair, and infinities are refused as well as NaN.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Engine::current().trace().Warning("ScrollView " + gameObject().path() +
                                          ": the position must be a pair of numbers");
        return;
    }
    Move(position);
}

void ScrollView::SetHorizontalNormalizedPosition(double value) {
    SetNormalizedPosition({value, position_.y});
}

void ScrollView::SetVerticalNormalizedPosition(double value) {
    SetNormalizedPosition({position_.x, value});
}

void ScrollView::Move(Vector2 position) {
    if (horizontal) position_.x = std::clamp(position.x, 0.0, 1.0);
    if (vertical) position_.y = std::clamp(position.y, 0.0, 1.0);
    // SetValue runs the bar's listeners at once, which leads back into FollowBar. Without the
    // flag, moving a bar shared by both scrolling axes to (0.2, 0.8) would set it to 0.2 first and
    // overwrite y with that before y is pushed.
    movingBars_ = true;
    if (Scrollbar* bar = horizontalScrollbar.get(); bar && horizontal) bar->SetValue(position_.x);
    if (Scrollbar* bar = verticalScrollbar.get(); bar && vertical) bar->SetValue(position_.y);
    movingBars_ = false;
}

// The bar's setter does not clamp, so a bar set to 1.3 leaves the view at 1.
void ScrollView::FollowBar(const Scrollbar& bar, double value) {
    if (movingBars_ || !std::isfinite(value)) return;
    // A bar the scene has since unlinked from an axis no longer moves it.
    if (horizontal && &bar == horizontalScrollbar.get()) position_.x = std::clamp(value, 0.0, 1.0);
    if (vertical && &bar == verticalScrollbar.get()) position_.y = std::clamp(value, 0.0, 1.0);
}

HL_REFLECT(ScrollView, Component) {
    HL_FIELDS(content, horizontal, vertical, horizontalScrollbar, verticalScrollbar);
    t.Field<&ScrollView::position_>("normalizedPosition");
    HL_METHODS(SetHorizontalNormalizedPosition, SetVerticalNormalizedPosition);
}

}  // namespace hl
