// The html5 callbacks to the shared inputs.
#include "app/web/WebInput.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <string_view>

#include "app/PauseKey.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace hl {
namespace {

// `user` is the `this` pointer the constructor registered, so the object must stay where it is
// while the listeners are set.
WebInput& Of(void* user) {
    return *static_cast<WebInput*>(user);
}

// Returning EM_TRUE stops the browser's default action for the key. Escape is taken before the key
// table is asked, and holding it down presses pause once, since repeats are ignored.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (std::string_view(e->code) == "Escape") {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) Of(user).PressPause();
        return EM_TRUE;
    }
    if (KeyNameOfCode(e->code).empty())
        return EM_FALSE;  // the browser keeps its own keys (F11, Escape, …)
    Of(user).Key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat);
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        Of(user).MouseMove(e->targetX, e->targetY);
    else
        Of(user).Mouse(e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, e->targetX, e->targetY);
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
    Of(user).Wheel(e->deltaY);
    return EM_TRUE;
}

// An event lists fingers that did not change along with those that did. Only the changed ones are
// passed on; otherwise lifting one of two fingers would end the other's touch too.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? 0
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? 1
                      : type == EMSCRIPTEN_EVENT_TOUCHEND  ? 2
                                                           : 3;
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged)
            Of(user).Touch(e->touches[i].identifier, phase, e->touches[i].targetX,
                           e->touches[i].targetY);
    return EM_TRUE;  // no mouse events made up from the touch, no scrolling of the page
}

// Once the window loses focus, a key's release may go elsewhere and never arrive here, which would
// leave the key held.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    Of(user).LetGo();
    return EM_FALSE;
}

}  // namespace

// Presses and moves count only on the canvas, but the mouse's release is listened for on the
// window, so a drag that ends outside the canvas still ends.
WebInput::WebInput(Engine& engine, const std::string& canvas) : canvas_(canvas), hands_(engine) {
    const char* target = canvas_.c_str();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, this, EM_TRUE, OnKey);
    emscripten_set_mousedown_callback(target, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(window, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(target, this, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(target, this, EM_TRUE, OnWheel);
    emscripten_set_touchstart_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_blur_callback(window, this, EM_TRUE, OnBlur);
}

// This call removes every html5 listener registered through emscripten in the program, not just
// this object's, so another WebInput alive at the time would go deaf.
WebInput::~WebInput() {
    emscripten_html5_remove_all_event_listeners();
}

// Must follow each change of the canvas's size or scale, since ToScreen converts with the values
// stored here. Sizes are held to at least 1 and a scale that is not positive becomes 1.
void WebInput::SetScreen(int width, int height, double pixelScale) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixelScale_ = pixelScale > 0 ? pixelScale : 1;
    hands_.pointer().SetScreenSize(width_, height_);
}

// At scale 2 and height 1440, the CSS point (10, 20) becomes (20.5, 1399.5): y is flipped because
// the pointer input counts from the bottom.
Vector2 WebInput::ToScreen(double cssX, double cssY) const {
    // CSS pixels from the canvas's top left to the pixel centre from the bottom left.
    return {cssX * pixelScale_ + 0.5, height_ - cssY * pixelScale_ - 0.5};
}

// Only repeated presses are dropped; a release always goes through for a key the table knows, so a
// key cannot stay held because of the repeat flag.
void WebInput::Key(const std::string& code, bool down, bool repeat) {
    const std::string name = KeyNameOfCode(code);
    if (name.empty() || (down && repeat)) return;
    hands_.Key(ShellInput::Device::keyboard, name, down);
}

// Both buttons share the one mouse pointer. The release passes no button on, so letting go of
// either one ends the press.
void WebInput::Mouse(int button, bool down, double cssX, double cssY) {
    if (button != 0 && button != 2) return;  // the left and right buttons
    const Vector2 at = ToScreen(cssX, cssY);
    if (!down) {
        hands_.pointer().Up(PointerInput::kMouse, at);
        return;
    }
    hands_.pointer().Down(PointerInput::kMouse, at,
                          button == 0 ? PointerButton::primary : PointerButton::secondary);
}

void WebInput::MouseMove(double cssX, double cssY) {
    hands_.pointer().Move(PointerInput::kMouse, ToScreen(cssX, cssY));
}

// Only the direction counts: a deltaY of -120 gives one step of 1, and 3 gives one step of -1.
void WebInput::Wheel(double deltaY) {
    if (deltaY != 0) hands_.Wheel(deltaY < 0 ? 1 : -1);
}

// The browser's identifier is turned into a pointer id first, and Lift comes last, after the
// pointer has heard of the end or the cancel. A start or a move returns before Lift, so the finger
// keeps its id while it is down.
void WebInput::Touch(int identifier, int phase, double cssX, double cssY) {
    PointerInput& pointer = hands_.pointer();
    const Vector2 at = ToScreen(cssX, cssY);
    const int id = hands_.Finger(identifier);
    if (phase == 0) {
        pointer.Down(id, at);
        return;
    }
    if (phase == 1) {
        pointer.Move(id, at);
        return;
    }
    if (phase == 2)
        pointer.Up(id, at);
    else
        pointer.Cancel(id);
    hands_.Lift(identifier);
}

// Does nothing when there is no pause button to press.
void WebInput::PressPause() {
    if (Button* button = PauseKeyButton()) button->Click();
}

void WebInput::LetGo() {
    hands_.LiftAll();
    hands_.LetGo(ShellInput::Device::keyboard);
}

}  // namespace hl
