// Pointers on the screen (the mouse, fingers) turned into what the game sees: a press and release
// on a button clicks it, a hold button stays held while its pointer is down, a drag on a scroll
// view scrolls it, a drag from a touch stick tilts it, and a drag on the world is the swipe that
// turns the player ("Mouse X"). Each pointer does its own one of these, so several fingers at once
// walk, turn, fire and aim.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiLayout.h"

namespace hl {

class Button;
class Engine;
class GameObject;
class HoldButton;
class ScrollView;
class Slider;
class TouchStick;

// Left and right mouse buttons; a finger presses like the left button.
enum class PointerButton { primary, secondary };

// What a pointer is about to do to the UI: told just before it is done, so a recording can write
// it down in order and the window can choose the game's control mode first.
struct PointerAction {
    enum class Kind { click, press, release, scrollHorizontal, scrollVertical, slide };
    Kind kind = Kind::click;
    GameObject* object = nullptr;  // the button's, hold button's or scroll view's object
    double value = 0;  // the normalized scroll position or the slider value about to be set
};

class PointerInput {
public:
    static constexpr int kMouse = 0;
    // Screen pixels a press may wander before it counts as a drag.
    static constexpr double kDragThreshold = 8;
    static constexpr const char* kLookAxis = "Mouse X";

    explicit PointerInput(Engine& engine) : engine_(engine) {}

    // Screen pixels; every point given from then on is from the bottom left of that screen.
    void SetScreenSize(double width, double height);
    void Down(int id, Vector2 point, PointerButton button = PointerButton::primary);
    void Move(int id, Vector2 point);
    void Up(int id, Vector2 point);
    // The pointer went away without a release over anything (a cancelled touch, the mouse leaving
    // the window while up): held buttons let go, nothing is clicked.
    void Cancel(int id);
    void CancelAll();
    // The mouse left the screen: nothing is hovered any more.
    void MouseLeft();
    // A turn from another device (a pad's stick), added to this frame's swipe.
    void Look(double degrees) { look_ += degrees; }

    // Once before each frame: this frame's swipe goes to "Mouse X", and hover follows the UI as
    // it now stands under the mouse.
    void BeginFrame();

    // True while that pointer is down on the world (not on the UI), the left button or a finger.
    [[nodiscard]] bool HoldsWorld(int id) const;
    [[nodiscard]] bool AnyHoldsWorld() const;
    // The tilt of the touch sticks held now (summed, each axis within −1…1).
    [[nodiscard]] Vector2 StickTilt() const;
    [[nodiscard]] Vector2 screenSize() const { return {width_, height_}; }

    // Degrees a swipe over the whole height of the screen turns the player.
    double degreesPerScreenHeight = 180;
    std::function<void(const PointerAction&)> onAction;

private:
    struct Pointer {
        PointerButton button = PointerButton::primary;
        Vector2 start, last;
        bool dragged = false;  // moved beyond the threshold since the press
        bool onWorld = false;
        Ref<Button> pressed;
        Ref<HoldButton> held;
        Ref<ScrollView> scroll;
        Ref<Slider> slider;  // an interactable slider pressed: the pointer sets its value
        Rect sliderRect;     // where it lies on the screen
        Ref<TouchStick> stick;
        Rect stickRect;         // the pad on the screen
        double stickScale = 1;  // screen pixels per reference unit
        Vector2 scrollStart;    // the view's normalized position at the press
        Vector2 overflow;       // screen pixels of the content that do not fit the view
    };

    // The UI laid out for the screen, and the element under a point with the camera showing it.
    const UiElement* HitAt(Vector2 point);
    // The scroll view a press at `point` on `hit` (null: the world) drags, with its overflow.
    void FindScroll(const UiElement* hit, Vector2 point, Pointer& pointer) const;
    void Scroll(Pointer& pointer, Vector2 point);
    void Slide(Pointer& pointer, Vector2 point);
    static void Tilt(Pointer& pointer, Vector2 point);
    // What the pointer holds (a hold button, a stick) lets go.
    void Release(Pointer& pointer);
    void SetHover(GameObject* object);
    void Tell(PointerAction::Kind kind, GameObject& object, double value = 0);

    Engine& engine_;
    double width_ = 1280, height_ = 720;
    std::map<int, Pointer> pointers_;
    std::vector<UiElement> elements_;
    bool mouseInside_ = false;
    Vector2 mouse_;
    Ref<GameObject> hovered_;
    double swipe_ = 0;  // screen pixels dragged sideways on the world since the last frame
    double look_ = 0;
    bool lookWritten_ = false;  // the last frame wrote a turn that is not zero
};

}  // namespace hl
