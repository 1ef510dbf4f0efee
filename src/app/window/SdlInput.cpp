// The key map, the pad map and the control-mode choice. Inputs are written only when they change,
// so what the game sees between frames is exactly what a recording writes down.
#include "app/window/SdlInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "app/PauseKey.h"
#include "app/ScriptSteps.h"
#include "mission/GameManager.h"
#include "platform/core/Bindings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "vehicles/GameControl.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";
constexpr const char* kFire = "Fire1";
constexpr const char* kJump = "Jump";
constexpr const char* kSwapAxis = "Mouse ScrollWheel";

// Keys by the names the game reads them by; letters and digits are added by KeyName.
constexpr std::array<std::pair<SDL_Keycode, const char*>, 31> kNamedKeys{{
    {SDLK_SPACE, "space"},         {SDLK_RETURN, "return"},       {SDLK_TAB, "tab"},
    {SDLK_BACKSPACE, "backspace"}, {SDLK_LSHIFT, "left shift"},   {SDLK_RSHIFT, "right shift"},
    {SDLK_LCTRL, "left ctrl"},     {SDLK_RCTRL, "right ctrl"},    {SDLK_LALT, "left alt"},
    {SDLK_RALT, "right alt"},      {SDLK_UP, "up"},               {SDLK_DOWN, "down"},
    {SDLK_LEFT, "left"},           {SDLK_RIGHT, "right"},         {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},  {SDLK_HOME, "home"},           {SDLK_END, "end"},
    {SDLK_INSERT, "insert"},       {SDLK_DELETE, "delete"},       {SDLK_F1, "f1"},
    {SDLK_F2, "f2"},               {SDLK_F3, "f3"},               {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},               {SDLK_F6, "f6"},               {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},               {SDLK_F9, "f9"},               {SDLK_F10, "f10"},
    {SDLK_F12, "f12"},
}};

// A pad's buttons stand for these keys; A also is the "Jump" button through "space". The bike's
// restart (R) sits on Back, out of the thumb's way.
std::string PadKey(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "space";
        case SDL_CONTROLLER_BUTTON_B: return "F";
        case SDL_CONTROLLER_BUTTON_X: return "C";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "page down";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "page up";
        case SDL_CONTROLLER_BUTTON_BACK: return "R";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "E";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "G";
        default: return "";
    }
}

double Direction(const std::set<std::string>& keys, const char* plus, const char* plusArrow,
                 const char* minus, const char* minusArrow) {
    const bool p = keys.count(plus) || keys.count(plusArrow);
    const bool m = keys.count(minus) || keys.count(minusArrow);
    return (p ? 1.0 : 0.0) - (m ? 1.0 : 0.0);
}

}  // namespace

SdlInput::SdlInput(Engine& engine, Recorder* recorder)
    : engine_(engine), recorder_(recorder), pointer_(engine) {
    pointer_.onAction = [this](const PointerAction& action) {
        // The on-screen controls are touch controls: the vehicles listen to them from now on.
        if (action.kind == PointerAction::Kind::press || action.kind == PointerAction::Kind::click) {
            Use(ControlModeChoice::touch);
            ApplyControlMode();
        }
        if (recorder_) recorder_->Pointer(frame(), action);
    };
}

SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

std::string SdlInput::KeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    for (const auto& [code, name] : kNamedKeys)
        if (code == key) return name;
    return "";
}

InputNames SdlInput::Names() {
    InputNames names;
    names.axes = {kHorizontal, kVertical, PointerInput::kLookAxis, kSwapAxis};
    names.buttons = {kFire, kJump};
    for (char c = 'A'; c <= 'Z'; ++c) names.keys.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) names.keys.emplace_back(1, c);
    for (const auto& [code, name] : kNamedKeys) names.keys.emplace_back(name);
    return names;
}

void SdlInput::SetScreen(int width, int height, double pixelScale) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixelScale_ = pixelScale > 0 ? pixelScale : 1;
    pointer_.SetScreenSize(width_, height_);
}

Vector2 SdlInput::ToScreen(double x, double y) const {
    // Window units from the top left to the pixel centre from the bottom left.
    return {(x + 0.5) * pixelScale_, height_ - (y + 0.5) * pixelScale_};
}

std::int64_t SdlInput::frame() const {
    return engine_.clock().frameCount();
}

int SdlInput::FingerId(SDL_FingerID finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    return fingers_[finger] = nextFinger_++;
}

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE) {
                if (down && !event.key.repeat) PressPause();
                return;
            }
            const std::string name = KeyName(key);
            if (name.empty() || (down && event.key.repeat)) return;
            if (down) Use(ControlModeChoice::simple);
            if (down && key == SDLK_q) wheel_ += kWheelStep;  // the weapon swap
            Key(name, down, keyboard_);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;  // the finger comes on its own
            if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT)
                return;
            const Vector2 at = ToScreen(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONUP) {
                pointer_.Up(PointerInput::kMouse, at);
                return;
            }
            pointer_.Down(PointerInput::kMouse, at,
                          event.button.button == SDL_BUTTON_LEFT ? PointerButton::primary
                                                                 : PointerButton::secondary);
            return;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            pointer_.Move(PointerInput::kMouse, ToScreen(event.motion.x, event.motion.y));
            return;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            wheel_ += kWheelStep * event.wheel.y *
                      (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const Vector2 at{event.tfinger.x * static_cast<float>(width_),
                             (1 - event.tfinger.y) * static_cast<float>(height_)};
            const int id = FingerId(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                pointer_.Down(id, at);
            } else if (event.type == SDL_FINGERMOTION) {
                pointer_.Move(id, at);
            } else {
                pointer_.Up(id, at);
                fingers_.erase(event.tfinger.fingerId);
                if (fingers_.empty()) nextFinger_ = 1;
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                pad_.clear();
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButton(static_cast<SDL_GameControllerButton>(event.cbutton.button),
                      event.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_.MouseLeft();
            // Whatever was held when the window lost the keyboard is let go: its release will
            // never come here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pointer_.CancelAll();
                for (const std::string& k : std::set<std::string>(keyboard_)) Key(k, false, keyboard_);
            }
            return;
        default:
            return;
    }
}

void SdlInput::Key(const std::string& name, bool down, std::set<std::string>& held) {
    if (down) {
        if (held.insert(name).second) tapped_.insert(name);
        return;
    }
    if (!held.erase(name)) return;
    // A tap shorter than a frame still shows for one frame.
    if (tapped_.count(name)) lateRelease_.insert(name);
}

void SdlInput::PadButton(SDL_GameControllerButton button, bool down) {
    if (down) Use(ControlModeChoice::simple);
    if (button == SDL_CONTROLLER_BUTTON_START) {
        if (down) PressPause();
        return;
    }
    if (button == SDL_CONTROLLER_BUTTON_Y) {
        if (down) wheel_ += kWheelStep;
        return;
    }
    const std::string name = PadKey(button);
    if (!name.empty()) Key(name, down, pad_);
}

double SdlInput::PadAxis(SDL_GameControllerAxis axis) const {
    double strongest = 0;
    for (const auto& [id, pad] : pads_) {
        const double v = SDL_GameControllerGetAxis(pad, axis) / 32767.0;
        if (std::abs(v) > std::abs(strongest)) strongest = std::clamp(v, -1.0, 1.0);
    }
    return std::abs(strongest) > kStickDeadZone ? strongest : 0;
}

void SdlInput::Use(ControlModeChoice device) {
    if (device_ == device) return;
    device_ = device;
    deviceChanged_ = true;
}

void SdlInput::PressPause() {
    Button* button = PauseKeyButton();
    if (!button) return;
    if (recorder_) recorder_->Click(frame(), button->gameObject().path());
    button->Click();
}

void SdlInput::ApplyControlMode() {
    if (!device_) return;
    const VehicleSwitchingManager* vehicles = VehicleSwitchingManager::instance.get();
    const int controls = vehicles ? static_cast<int>(vehicles->playerControls) : -1;
    const void* scene = &engine_.activeScene();
    if (!deviceChanged_ && controls == controlledControls_ && scene == controlledScene_) return;
    deviceChanged_ = false;
    controlledControls_ = controls;
    controlledScene_ = scene;
    if (hl::ApplyControlMode(*device_, engine_) > 0 && recorder_)
        recorder_->ControlMode(frame(), *device_);
}

void SdlInput::BeginFrame(double frameSeconds) {
    InputState& input = engine_.input();
    const double stickX = PadAxis(SDL_CONTROLLER_AXIS_LEFTX);
    const double stickY = -PadAxis(SDL_CONTROLLER_AXIS_LEFTY);
    const double lookX = PadAxis(SDL_CONTROLLER_AXIS_RIGHTX);
    const bool rightTrigger = PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5;
    const bool leftTrigger = PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5;
    if (stickX != 0 || stickY != 0 || lookX != 0 || rightTrigger || leftTrigger)
        Use(ControlModeChoice::simple);
    // The left trigger boosts like a shift key.
    if (leftTrigger)
        pad_.insert("left shift");
    else
        pad_.erase("left shift");

    std::set<std::string> keys = keyboard_;
    keys.insert(pad_.begin(), pad_.end());
    keys.insert(lateRelease_.begin(), lateRelease_.end());
    lateRelease_.clear();
    tapped_.clear();
    for (const std::string& k : keysWritten_)
        if (!keys.count(k)) input.SetKey(k, false);
    for (const std::string& k : keys)
        if (!keysWritten_.count(k)) input.SetKey(k, true);
    keysWritten_ = keys;

    const auto axis = [&](const char* name, double value) {
        value += 0.0;  // a stick at rest reads −0 when flipped; the game sees plain 0
        auto it = axesWritten_.find(name);
        if (it != axesWritten_.end() && it->second == value) return;
        axesWritten_[name] = value;
        input.SetAxis(name, value);
    };
    const double keysX = Direction(keys, "D", "right", "A", "left");
    const double keysY = Direction(keys, "W", "up", "S", "down");
    axis(kHorizontal, keysX != 0 ? keysX : stickX);
    axis(kVertical, keysY != 0 ? keysY : stickY);
    if (wheel_ != 0 || wheelWritten_) input.SetAxis(kSwapAxis, wheel_);
    wheelWritten_ = wheel_ != 0;
    wheel_ = 0;

    const auto button = [&](const char* name, bool down) {
        auto it = buttonsWritten_.find(name);
        if (it != buttonsWritten_.end() && it->second == down) return;
        buttonsWritten_[name] = down;
        input.SetButton(name, down);
    };
    // The mouse's left button on the world fires; a finger there only swipes, beside the
    // on-screen fire button.
    button(kFire, keys.count("left ctrl") || keys.count("right ctrl") || rightTrigger ||
                      pointer_.HoldsWorld(PointerInput::kMouse));
    button(kJump, keys.count("space") > 0);

    if (lookX != 0) pointer_.Look(lookX * kStickTurnRate * frameSeconds);
    pointer_.BeginFrame();
    ApplyControlMode();
    if (recorder_) recorder_->Inputs(frame(), input);
}

}  // namespace hl
