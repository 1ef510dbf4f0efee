// Pointer presses, drags and releases against the UI as laid out at that moment, and the swipe.
#include "platform/input/PointerInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchStick.h"

namespace hl {
namespace {

// The view of the camera drawn last over a point: what the person sees there.
bool CameraAt(const RenderWorld& world, Vector2 point, double width, double height,
              CameraView& out) {
    const Camera* best = nullptr;
    for (const Camera* camera : world.cameras.items()) {
        const CameraView view = CameraView::Of(*camera, width, height);
        if (!view.pixelRect.Contains(point)) continue;
        // With equal depths the later camera in the list wins. The out view is written only when
        // some camera contains the point, so a caller must check the result before using it.
        if (!best || camera->depth >= best->depth) {
            best = camera;
            out = view;
        }
    }
    return best != nullptr;
}

// A disabled or inactive button counts as no button at all, so a press on it can still go on to a
// scroll view.
Button* LiveButton(const GameObject& object) {
    Button* b = object.GetComponent<Button>();
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

HoldButton* LiveHoldButton(const GameObject& object) {
    HoldButton* h = object.GetComponent<HoldButton>();
    return h && h->isActiveAndEnabled() ? h : nullptr;
}

ScrollView* LiveScrollView(const GameObject& object) {
    ScrollView* s = object.GetComponent<ScrollView>();
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

const UiElement* ElementOf(const std::vector<UiElement>& elements, const GameObject* object) {
    for (const UiElement& e : elements)
        if (e.object == object) return &e;
    return nullptr;
}

}  // namespace

// The floor of 1 keeps BeginFrame's division by height_ valid, even for a window reported as 0
// high.
void PointerInput::SetScreenSize(double width, double height) {
    width_ = std::max(1.0, width);
    height_ = std::max(1.0, height);
}

// Every call lays the UI out again into elements_. The result points into that vector, so it must
// not be kept past the next HitAt.
const UiElement* PointerInput::HitAt(Vector2 point) {
    const RenderWorld& world = RenderWorld::Of(engine_);
    UiLayout::Lay(world, width_, height_, elements_);
    CameraView view;
    const bool seen = CameraAt(world, point, width_, height_, view);
    return UiLayout::HitTest(elements_, point, seen ? &view : nullptr);
}

// Leaves pointer.scroll null unless a view, its content and an overlay canvas are all found. Down
// relies on that to tell a scroll from a press on the world.
void PointerInput::FindScroll(const UiElement* hit, Vector2 point, Pointer& pointer) const {
    ScrollView* scroll = nullptr;
    // A press inside a scroll view's tree drags that view...
    for (const GameObject* o = hit ? hit->object : nullptr; o && !scroll; o = o->parent())
        scroll = LiveScrollView(*o);
    // ...and so does one on a view's own rectangle above whatever was hit, pointer target or not.
    const UiElement* from = hit ? hit + 1 : elements_.data();
    // Runs from the last element down to the one just after the hit, or through the whole list
    // when nothing was hit. With 5 elements and a hit at index 2 it looks at 4, then 3. The
    // comparison comes before the decrement, so the body never sees the end pointer.
    for (const UiElement* e = elements_.data() + elements_.size(); !scroll && e-- > from;) {
        if (e->canvas->renderMode != RenderMode::screenSpaceOverlay) continue;
        ScrollView* s = LiveScrollView(*e->object);
        if (s && e->rect.Contains(point) && (!e->clipped || e->clip.Contains(point))) scroll = s;
    }
    if (!scroll) return;
    const UiElement* view = ElementOf(elements_, &scroll->gameObject());
    const UiElement* content = ElementOf(elements_, scroll->content.get());
    if (!view || !content || view->canvas->renderMode != RenderMode::screenSpaceOverlay) return;
    pointer.scroll = scroll;
    // Scroll works from this starting position and the total movement, so rounding does not build
    // up from move to move.
    pointer.scrollStart = scroll->normalizedPosition();
    // The overflow is how many pixels the content can travel. Content 1500 wide in a view 1000
    // wide gives 500, while content that fits gives 0 and Scroll then skips that axis.
    pointer.overflow = {std::max(0.0, content->rect.width - view->rect.width),
                        std::max(0.0, content->rect.height - view->rect.height)};
}

void PointerInput::Down(int id, Vector2 point, PointerButton button) {
    // A second Down without an Up ends the earlier press first, so a held stick or button is let
    // go and no click results.
    if (pointers_.count(id)) Cancel(id);
    Pointer& pointer = pointers_[id];
    pointer.button = button;
    pointer.start = pointer.last = point;
    if (id == kMouse) {
        mouseInside_ = true;
        mouse_ = point;
    }
    // The right button turns the view wherever it is pressed, as a mouse-look.
    if (button == PointerButton::secondary) {
        pointer.onWorld = true;
        return;
    }
    const UiElement* hit = HitAt(point);
    if (!hit) {
        FindScroll(nullptr, point, pointer);
        // A press that misses the UI belongs to the world only if no scroll view took it.
        // Otherwise scrolling a list would also turn the view.
        pointer.onWorld = !pointer.scroll;
        return;
    }
    GameObject& object = *hit->object;
    if (TouchStick* stick = object.GetComponent<TouchStick>();
        stick && stick->isActiveAndEnabled()) {
        // One pointer holds a stick at a time. A second finger on a held stick is still swallowed
        // by the return below, so it neither scrolls nor turns the view.
        if (stick->IsPressable() && !stick->isHeld()) {
            // The listener is told before Press runs, so it hears of the action ahead of its
            // effects, and hears of it even if Press then returns false.
            Tell(PointerAction::Kind::press, object);
            if (stick->Press()) {
                pointer.stick = stick;
                pointer.stickRect = hit->rect;
                // Tilt divides by this scale, so zero or less is replaced by 1.
                pointer.stickScale = hit->scale > 0 ? hit->scale : 1;
                // A press away from the centre tilts the stick at once, without waiting for a
                // move.
                Tilt(pointer, point);
            }
        }
        return;
    }
    if (HoldButton* hold = LiveHoldButton(object)) {
        if (hold->IsPressable() && !hold->isHeld()) {
            Tell(PointerAction::Kind::press, object);
            if (hold->Press()) pointer.held = hold;
        }
        return;
    }
    // A slider that is not interactable falls through, so the press may still reach a button on
    // the same object or a scroll view.
    if (Slider* slider = object.GetComponent<Slider>();
        slider && slider->isActiveAndEnabled() && slider->interactable) {
        pointer.slider = slider;
        pointer.sliderRect = hit->rect;
        Slide(pointer, point);
        return;
    }
    // A button and a scroll view can both be remembered for one press. Move settles which it is:
    // past the drag threshold the scroll view wins and the button is dropped.
    if (Button* b = LiveButton(object)) {
        pointer.pressed = b;
        b->pointer.pressed = true;
    }
    FindScroll(hit, point, pointer);
}

// The mouse position is kept even with nothing pressed, because BeginFrame needs it for hover.
void PointerInput::Move(int id, Vector2 point) {
    if (id == kMouse) {
        mouseInside_ = true;
        mouse_ = point;
    }
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& pointer = it->second;
    // Once set, dragged stays set, so a pointer that comes back near its start goes on scrolling.
    if (!pointer.dragged && Vector2::Distance(point, pointer.start) > kDragThreshold) {
        pointer.dragged = true;
        // A press that turns into a scroll is no longer a press on its button.
        if (Button* b = pointer.pressed.get(); b && pointer.scroll) {
            // Without a scroll view the press survives the drag, and Up still clicks if the
            // pointer ends over the button.
            b->pointer.pressed = false;
            pointer.pressed = nullptr;
        }
    }
    // Sideways steps of all world pointers add up here until BeginFrame uses them. This must
    // precede the update of last, or each step would be 0.
    if (pointer.onWorld) swipe_ += point.x - pointer.last.x;
    pointer.last = point;
    if (pointer.scroll && pointer.dragged) Scroll(pointer, point);
    if (pointer.slider) Slide(pointer, point);
    if (pointer.stick) Tilt(pointer, point);
}

void PointerInput::Tilt(Pointer& pointer, Vector2 point) {
    TouchStick* stick = pointer.stick.get();
    const Rect& r = pointer.stickRect;
    if (!stick) return;
    const Vector2 centre{r.xMin() + r.width / 2, r.yMin() + r.height / 2};
    // Dividing by the scale turns screen pixels into the stick's own units. For a 200 by 200
    // rectangle starting at x 100 with scale 2, the centre is at x 200, a point at x 260 gives 30,
    // and the radius is 50.
    stick->Drag((point - centre) / pointer.stickScale,
                std::min(r.width, r.height) / 2 / pointer.stickScale);
}

void PointerInput::Release(Pointer& pointer) {
    // The isHeld check skips a control that has already been let go some other way, so no second
    // release is told.
    if (HoldButton* hold = pointer.held.get(); hold && hold->isHeld()) {
        Tell(PointerAction::Kind::release, hold->gameObject());
        hold->Release();
    }
    if (TouchStick* stick = pointer.stick.get(); stick && stick->isHeld()) {
        Tell(PointerAction::Kind::release, stick->gameObject());
        stick->Release();
    }
}

void PointerInput::Slide(Pointer& pointer, Vector2 point) {
    Slider* slider = pointer.slider.get();
    const Rect& r = pointer.sliderRect;
    if (!slider || r.width <= 0) return;
    // A pointer past either end holds the slider at that end. With a rectangle from x 100 and 200
    // wide, x 150 gives 0.25, which is 2.5 on a range of 0 to 10.
    const double along = std::clamp((point.x - r.xMin()) / r.width, 0.0, 1.0);
    const double value = slider->minValue() + along * (slider->maxValue() - slider->minValue());
    // Moves that leave the value as it is, such as purely vertical ones, tell the listener
    // nothing.
    if (value == slider->value()) return;
    Tell(PointerAction::Kind::slide, slider->gameObject(), value);
    slider->SetValue(value);
}

void PointerInput::Scroll(Pointer& pointer, Vector2 point) {
    ScrollView* scroll = pointer.scroll.get();
    if (!scroll) return;
    const Vector2 moved = point - pointer.start;
    // Content follows the pointer: dragging it right shows more of its left end, dragging it up
    // more of its bottom end.
    if (scroll->horizontal && pointer.overflow.x > 0) {
        // The movement is measured as a share of the overflow. From 0.5, dragging 100 pixels right
        // with an overflow of 500 gives 0.5 - 0.2 = 0.3, nearer the left end.
        const double x = std::clamp(pointer.scrollStart.x - moved.x / pointer.overflow.x, 0.0, 1.0);
        if (x != scroll->horizontalNormalizedPosition()) {
            Tell(PointerAction::Kind::scrollHorizontal, scroll->gameObject(), x);
            scroll->SetHorizontalNormalizedPosition(x);
        }
    }
    if (scroll->vertical && pointer.overflow.y > 0) {
        const double y = std::clamp(pointer.scrollStart.y - moved.y / pointer.overflow.y, 0.0, 1.0);
        if (y != scroll->verticalNormalizedPosition()) {
            Tell(PointerAction::Kind::scrollVertical, scroll->gameObject(), y);
            scroll->SetVerticalNormalizedPosition(y);
        }
    }
}

void PointerInput::Up(int id, Vector2 point) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // The release point goes through Move first, so a slider or scroll view gets its final
    // position, and a last jump past the threshold can still turn the press into a scroll.
    Move(id, point);
    // The pointer is copied and erased before Release and Click run. Code they set off may change
    // pointers_, and it finds this pointer already gone.
    Pointer pointer = it->second;
    pointers_.erase(it);
    Release(pointer);
    Button* pressed = pointer.pressed.get();
    if (!pressed) return;
    pressed->pointer.pressed = false;
    // The UI is laid out anew, so a button that moved away or was covered during the press is not
    // clicked.
    const UiElement* hit = HitAt(point);
    if (hit && hit->object == &pressed->gameObject() && pressed->IsClickable()) {
        Tell(PointerAction::Kind::click, pressed->gameObject());
        pressed->Click();
    }
}

// Ends the press as Up does, letting go of held controls, but without a last move and without a
// click.
void PointerInput::Cancel(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer pointer = it->second;
    pointers_.erase(it);
    Release(pointer);
    if (Button* b = pointer.pressed.get()) b->pointer.pressed = false;
}

void PointerInput::CancelAll() {
    while (!pointers_.empty()) Cancel(pointers_.begin()->first);
}

// A press in progress is kept, so a drag goes on if the mouse returns. Until Down or Move reports
// the mouse again, BeginFrame finds no hover.
void PointerInput::MouseLeft() {
    mouseInside_ = false;
    SetHover(nullptr);
}

void PointerInput::BeginFrame() {
    // Dividing by the height makes the turn independent of resolution: a swipe half a screen
    // height long gives half of degreesPerScreenHeight, plus whatever look_ holds.
    const double turn = swipe_ * degreesPerScreenHeight / height_ + look_;
    swipe_ = look_ = 0;
    // Only a turn, or the end of one, is written: the axis is left to others otherwise.
    if (turn != 0 || lookWritten_) engine_.input().SetAxis(kLookAxis, turn);
    // An axis keeps its last value, so the frame after a turn must write one 0 or the view would
    // keep turning. Remembering the write here makes that happen exactly once.
    lookWritten_ = turn != 0;

    const UiElement* hit = mouseInside_ ? HitAt(mouse_) : nullptr;
    SetHover(hit ? hit->object : nullptr);
    // A button pressed by the mouse shows pressed only while the mouse is over it.
    if (auto it = pointers_.find(kMouse); it != pointers_.end())
        if (Button* b = it->second.pressed.get())
            b->pointer.pressed = hit && hit->object == &b->gameObject();
}

void PointerInput::SetHover(GameObject* object) {
    GameObject* before = hovered_.get();
    if (before == object) return;
    if (before) {
        // The flag is cleared without asking whether the button is enabled, so one disabled while
        // hovered does not keep it.
        if (Button* b = before->GetComponent<Button>()) b->pointer.hovered = false;
        if (HoldButton* h = before->GetComponent<HoldButton>()) h->hovered = false;
    }
    hovered_ = object;
    if (object) {
        if (Button* b = object->GetComponent<Button>()) b->pointer.hovered = true;
        if (HoldButton* h = object->GetComponent<HoldButton>()) h->hovered = true;
    }
}

// A secondary press also has onWorld set, for turning the view, but it does not count as holding
// the world.
bool PointerInput::HoldsWorld(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.onWorld &&
           it->second.button == PointerButton::primary;
}

Vector2 PointerInput::StickTilt() const {
    Vector2 sum;
    for (const auto& [id, pointer] : pointers_)
        if (const TouchStick* stick = pointer.stick.get(); stick && stick->isHeld())
            sum += stick->tilt();
    // Tilts of several held sticks add up, and each axis is limited on its own: 0.8 and 0.6 give
    // 1.4, cut to 1.
    return {std::clamp(sum.x, -1.0, 1.0), std::clamp(sum.y, -1.0, 1.0)};
}

bool PointerInput::AnyHoldsWorld() const {
    return std::any_of(pointers_.begin(), pointers_.end(), [](const auto& p) {
        return p.second.onWorld && p.second.button == PointerButton::primary;
    });
}

void PointerInput::Tell(PointerAction::Kind kind, GameObject& object, double value) {
    // With no listener set the action itself still happens; only the report is dropped.
    if (onAction) onAction(PointerAction{kind, &object, value});
}

}  // namespace hl
