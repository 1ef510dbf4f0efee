// The html5 callbacks and the key map. Inputs are written only when they change, as the desktop
// window writes them, so the game sees the same inputs from the same hands.
#include "app/web/WebInput.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "app/PauseKey.h"
#include "app/ScriptSteps.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";
constexpr const char* kFire = "Fire1";
constexpr const char* kJump = "Jump";
constexpr const char* kSwapAxis = "Mouse ScrollWheel";

// KeyboardEvent.code to the names the game reads (the desktop window's names).
constexpr std::array<std::pair<const char*, const char*>, 31> kNamedKeys{{
    {"Space", "space"},          {"Enter", "return"},          {"Tab", "tab"},
    {"Backspace", "backspace"},  {"ShiftLeft", "left shift"},  {"ShiftRight", "right shift"},
    {"ControlLeft", "left ctrl"}, {"ControlRight", "right ctrl"}, {"AltLeft", "left alt"},
    {"AltRight", "right alt"},   {"ArrowUp", "up"},            {"ArrowDown", "down"},
    {"ArrowLeft", "left"},       {"ArrowRight", "right"},      {"PageUp", "page up"},
    {"PageDown", "page down"},   {"Home", "home"},             {"End", "end"},
    {"Insert", "insert"},        {"Delete", "delete"},         {"F1", "f1"},
    {"F2", "f2"},                {"F3", "f3"},                 {"F4", "f4"},
    {"F5", "f5"},                {"F6", "f6"},                 {"F7", "f7"},
    {"F8", "f8"},                {"F9", "f9"},                 {"F10", "f10"},
    {"F12", "f12"},
}};

double Direction(const std::set<std::string>& keys, const char* plus, const char* plusArrow,
                 const char* minus, const char* minusArrow) {
    const bool p = keys.count(plus) || keys.count(plusArrow);
    const bool m = keys.count(minus) || keys.count(minusArrow);
    return (p ? 1.0 : 0.0) - (m ? 1.0 : 0.0);
}

WebInput& Of(void* user) {
    return *static_cast<WebInput*>(user);
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (std::string_view(e->code) == "Escape") {
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) Of(user).PressPause();
        return EM_TRUE;
    }
    const std::string name = WebInput::KeyName(e->code);
    if (name.empty()) return EM_FALSE;  // the browser keeps its own keys (F11, Escape, …)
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

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    Of(user).LetGo();
    return EM_FALSE;
}

}  // namespace

WebInput::WebInput(Engine& engine, const std::string& canvas)
    : engine_(engine), canvas_(canvas), pointer_(engine) {
    pointer_.onAction = [this](const PointerAction& action) {
        if (action.kind == PointerAction::Kind::press || action.kind == PointerAction::Kind::click) {
            Use(ControlModeChoice::touch);
            ApplyControlMode();
        }
    };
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

WebInput::~WebInput() {
    emscripten_html5_remove_all_event_listeners();
}

std::string WebInput::KeyName(const std::string& code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return code.substr(3);
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return code.substr(5);
    for (const auto& [c, name] : kNamedKeys)
        if (code == c) return name;
    return "";
}

void WebInput::SetScreen(int width, int height, double pixelScale) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixelScale_ = pixelScale > 0 ? pixelScale : 1;
    pointer_.SetScreenSize(width_, height_);
}

Vector2 WebInput::ToScreen(double cssX, double cssY) const {
    // CSS pixels from the canvas's top left to the pixel centre from the bottom left.
    return {cssX * pixelScale_ + 0.5, height_ - cssY * pixelScale_ - 0.5};
}

void WebInput::Key(const std::string& code, bool down, bool repeat) {
    const std::string name = KeyName(code);
    if (name.empty() || (down && repeat)) return;
    if (down) {
        Use(ControlModeChoice::simple);
        if (name == "Q") wheel_ += kWheelStep;  // the weapon swap
        if (held_.insert(name).second) tapped_.insert(name);
        return;
    }
    if (!held_.erase(name)) return;
    // A tap shorter than a frame still shows for one frame.
    if (tapped_.count(name)) lateRelease_.insert(name);
}

void WebInput::Mouse(int button, bool down, double cssX, double cssY) {
    if (button != 0 && button != 2) return;  // the left and right buttons
    const Vector2 at = ToScreen(cssX, cssY);
    if (!down) {
        pointer_.Up(PointerInput::kMouse, at);
        return;
    }
    pointer_.Down(PointerInput::kMouse, at,
                  button == 0 ? PointerButton::primary : PointerButton::secondary);
}

void WebInput::MouseMove(double cssX, double cssY) {
    pointer_.Move(PointerInput::kMouse, ToScreen(cssX, cssY));
}

void WebInput::Wheel(double deltaY) {
    if (deltaY != 0) wheel_ += deltaY < 0 ? kWheelStep : -kWheelStep;
}

void WebInput::Touch(int identifier, int phase, double cssX, double cssY) {
    const Vector2 at = ToScreen(cssX, cssY);
    auto it = fingers_.find(identifier);
    if (phase == 0) {
        if (it == fingers_.end()) it = fingers_.emplace(identifier, nextFinger_++).first;
        pointer_.Down(it->second, at);
        return;
    }
    if (it == fingers_.end()) return;
    if (phase == 1) {
        pointer_.Move(it->second, at);
        return;
    }
    if (phase == 2)
        pointer_.Up(it->second, at);
    else
        pointer_.Cancel(it->second);
    fingers_.erase(it);
    if (fingers_.empty()) nextFinger_ = 1;
}

void WebInput::PressPause() {
    if (Button* button = PauseKeyButton()) button->Click();
}

void WebInput::LetGo() {
    pointer_.CancelAll();
    fingers_.clear();
    nextFinger_ = 1;
    held_.clear();  // the next frame writes them up
    lateRelease_.clear();
}

void WebInput::Use(ControlModeChoice device) {
    if (device_ == device) return;
    device_ = device;
    deviceChanged_ = true;
}

void WebInput::ApplyControlMode() {
    if (!device_) return;
    const VehicleSwitchingManager* vehicles = VehicleSwitchingManager::instance.get();
    const int controls = vehicles ? static_cast<int>(vehicles->playerControls) : -1;
    const void* scene = &engine_.activeScene();
    if (!deviceChanged_ && controls == controlledControls_ && scene == controlledScene_) return;
    deviceChanged_ = false;
    controlledControls_ = controls;
    controlledScene_ = scene;
    hl::ApplyControlMode(*device_, engine_);
}

void WebInput::BeginFrame() {
    InputState& input = engine_.input();
    std::set<std::string> keys = held_;
    keys.insert(lateRelease_.begin(), lateRelease_.end());
    lateRelease_.clear();
    tapped_.clear();
    for (const std::string& k : keysWritten_)
        if (!keys.count(k)) input.SetKey(k, false);
    for (const std::string& k : keys)
        if (!keysWritten_.count(k)) input.SetKey(k, true);
    keysWritten_ = keys;

    const auto axis = [&](const char* name, double value) {
        auto it = axesWritten_.find(name);
        if (it != axesWritten_.end() && it->second == value) return;
        axesWritten_[name] = value;
        input.SetAxis(name, value);
    };
    axis(kHorizontal, Direction(keys, "D", "right", "A", "left"));
    axis(kVertical, Direction(keys, "W", "up", "S", "down"));
    if (wheel_ != 0 || wheelWritten_) input.SetAxis(kSwapAxis, wheel_);
    wheelWritten_ = wheel_ != 0;
    wheel_ = 0;

    const auto button = [&](const char* name, bool down) {
        auto it = buttonsWritten_.find(name);
        if (it != buttonsWritten_.end() && it->second == down) return;
        buttonsWritten_[name] = down;
        input.SetButton(name, down);
    };
    // The mouse's left button on the world fires; a finger there only swipes.
    button(kFire, keys.count("left ctrl") || keys.count("right ctrl") ||
                      pointer_.HoldsWorld(PointerInput::kMouse));
    button(kJump, keys.count("space") > 0);
    pointer_.BeginFrame();
    ApplyControlMode();
}

}  // namespace hl
