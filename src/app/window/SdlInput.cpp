// SDL's events to the shared inputs, and the pad map.
#include "app/window/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <string_view>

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

// A pad's buttons stand for these keys; A also is the "Jump" button through "space". The bike's
// restart (R) sits on Back, out of the thumb's way.
std::string PadKey(SDL_GameControllerButton button) {
    // Start and Y do not come here, because PadButton acts on them first. An empty name means the
    // button stands for no key, and PadButton then drops it.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "space";
        case SDL_CONTROLLER_BUTTON_B:
            return "F";
        case SDL_CONTROLLER_BUTTON_X:
            return "C";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "page down";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "page up";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "R";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "E";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "G";
        default:
            return "";
    }
}

}  // namespace

SdlInput::SdlInput(Engine& engine, Recorder* recorder)
    : engine_(engine), recorder_(recorder), hands_(engine) {
    // With no recorder the two callbacks stay unset, and the other places that record test the
    // pointer again.
    if (!recorder_) return;
    // Both callbacks read frame() when they run, so an action is stamped with the frame it
    // happened in. They hold `this`, so the object must stay where it was built.
    hands_.onPointer = [this](const PointerAction& action) { recorder_->Pointer(frame(), action); };
    hands_.onControlMode = [this](ControlModeChoice mode) {
        recorder_->ControlMode(frame(), mode);
    };
}

// Closes the pads still plugged in at the end; one unplugged earlier was closed and taken out of
// the map by Handle.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

std::string SdlInput::KeyName(SDL_Keycode key) {
    // Letters and digits by the key's meaning (the keyboard's layout), the rest by the key: a
    // key without a character carries its USB usage (SDL's scancode) in its code.
    if (key >= SDLK_a && key <= SDLK_z)
        return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9)
        return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    // Page up, for example, has the code 0x4000004B: clearing the mask bit leaves 0x4B, which is
    // 75, its scancode.
    if (key & SDLK_SCANCODE_MASK) return KeyNameOfUsage(key & ~SDLK_SCANCODE_MASK);
    // These keys do have characters (space is 32, delete is 127), so the mask test above misses
    // them and their scancodes are given by hand.
    switch (key) {
        case SDLK_SPACE:
            return KeyNameOfUsage(SDL_SCANCODE_SPACE);
        case SDLK_RETURN:
            return KeyNameOfUsage(SDL_SCANCODE_RETURN);
        case SDLK_TAB:
            return KeyNameOfUsage(SDL_SCANCODE_TAB);
        case SDLK_BACKSPACE:
            return KeyNameOfUsage(SDL_SCANCODE_BACKSPACE);
        case SDLK_DELETE:
            return KeyNameOfUsage(SDL_SCANCODE_DELETE);
        default:
            return "";
    }
}

InputNames SdlInput::Names() {
    return ShellInput::Names();
}

// Must be up to date before Handle sees mouse or finger events, which are converted with these
// values. Sizes below 1 become 1 and a scale of zero or less becomes 1, so a window without area
// still gives usable positions.
void SdlInput::SetScreen(int width, int height, double pixelScale) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixelScale_ = pixelScale > 0 ? pixelScale : 1;
    hands_.pointer().SetScreenSize(width_, height_);
}

// The half is added before scaling, to hit the middle of the window unit. With a height of 1440
// pixels and a scale of 2, the mouse at (0, 0) becomes (1, 1439).
Vector2 SdlInput::ToScreen(double x, double y) const {
    // Window units from the top left to the pixel centre from the bottom left.
    return {(x + 0.5) * pixelScale_, height_ - (y + 0.5) * pixelScale_};
}

std::int64_t SdlInput::frame() const {
    return engine_.clock().frameCount();
}

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode key = event.key.keysym.sym;
            // Escape goes to the pause button and not to the key table. Only the first press
            // counts: repeats would pause and resume in turn while the key is held, and the
            // release is swallowed.
            if (key == SDLK_ESCAPE) {
                if (down && !event.key.repeat) PressPause();
                return;
            }
            const std::string name = KeyName(key);
            // Auto-repeat is dropped, so a held key reaches the shared inputs as one press and one
            // release.
            if (name.empty() || (down && event.key.repeat)) return;
            hands_.Key(ShellInput::Device::keyboard, name, down);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;  // the finger comes on its own
            if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT)
                return;
            const Vector2 at = ToScreen(event.button.x, event.button.y);
            // Both buttons drive the one kMouse pointer, so which button it was is told only on
            // the way down.
            if (event.type == SDL_MOUSEBUTTONUP) {
                hands_.pointer().Up(PointerInput::kMouse, at);
                return;
            }
            hands_.pointer().Down(PointerInput::kMouse, at,
                                  event.button.button == SDL_BUTTON_LEFT
                                      ? PointerButton::primary
                                      : PointerButton::secondary);
            return;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            hands_.pointer().Move(PointerInput::kMouse, ToScreen(event.motion.x, event.motion.y));
            return;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            // A flipped wheel reports its steps with the sign turned round, so -1 becomes 1 again
            // and both settings scroll the game the same way.
            hands_.Wheel(event.wheel.y *
                         (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1));
            return;
        // SDL counts y down from the top, so a touch at (0.5, 0.25) on a 1280 by 720 picture lands
        // at (640, 540). Fractions scale straight to the picture, without pixelScale_.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const Vector2 at{event.tfinger.x * static_cast<float>(width_),
                             (1 - event.tfinger.y) * static_cast<float>(height_)};
            const int id = hands_.Finger(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                hands_.pointer().Down(id, at);
            } else if (event.type == SDL_FINGERMOTION) {
                hands_.pointer().Move(id, at);
            } else {
                hands_.pointer().Up(id, at);
                hands_.Lift(event.tfinger.fingerId);
            }
            return;
        }
        // Here `which` is a device index, but in the removal event it is an instance id. The map
        // is keyed by instance id so that removal can find the pad. A pad that cannot be opened is
        // left out.
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // Buttons held on the lost pad will send no release. All pads share one device
                // here, so the call cannot single out the keys of the pad that left.
                hands_.LetGo(ShellInput::Device::pad);
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButton(static_cast<SDL_GameControllerButton>(event.cbutton.button),
                      event.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) hands_.pointer().MouseLeft();
            // Whatever was held when the window lost the keyboard is let go: its release will
            // never come here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                hands_.pointer().CancelAll();
                hands_.LetGo(ShellInput::Device::keyboard);
            }
            return;
        default:
            return;
    }
}

void SdlInput::PadButton(SDL_GameControllerButton button, bool down) {
    // A press of any pad button picks the simple control mode, even one that stands for no key; a
    // release does not.
    if (down) hands_.Use(ControlModeChoice::simple);
    if (button == SDL_CONTROLLER_BUTTON_START) {
        if (down) PressPause();
        return;
    }
    if (button == SDL_CONTROLLER_BUTTON_Y) {
        // Y acts as one wheel step for each press. A step has nothing to hold, so the release is
        // ignored.
        if (down) hands_.Wheel(1);
        return;
    }
    const std::string name = PadKey(button);
    if (!name.empty()) hands_.Key(ShellInput::Device::pad, name, down);
}

// With several pads the one pushed furthest wins, sign kept; with none the result is 0. SDL's
// lowest value, -32768, would come out just past -1, hence the clamp. The dead zone cuts without
// rescaling: a raw 6553 gives 0, while 6554 gives about 0.2.
double SdlInput::PadAxis(SDL_GameControllerAxis axis) const {
    double strongest = 0;
    for (const auto& [id, pad] : pads_) {
        const double v = SDL_GameControllerGetAxis(pad, axis) / 32767.0;
        if (std::abs(v) > std::abs(strongest)) strongest = std::clamp(v, -1.0, 1.0);
    }
    return std::abs(strongest) > kStickDeadZone ? strongest : 0;
}

// Does nothing when there is no pause button to press. The click is recorded by the button's path,
// and before Click runs, so nothing the click does to the button can change what is written down.
void SdlInput::PressPause() {
    Button* button = PauseKeyButton();
    if (!button) return;
    if (recorder_) recorder_->Click(frame(), button->gameObject().path());
    button->Click();
}

void SdlInput::BeginFrame(double frameSeconds) {
    ShellInput::Extra extra;
    // SDL's stick y grows downwards, so it is negated to make pushing forward positive.
    extra.stick = {PadAxis(SDL_CONTROLLER_AXIS_LEFTX), -PadAxis(SDL_CONTROLLER_AXIS_LEFTY)};
    const double lookX = PadAxis(SDL_CONTROLLER_AXIS_RIGHTX);
    extra.fire = PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5;
    const bool leftTrigger = PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5;
    // These values have passed the dead zone, so a stick resting slightly off centre does not
    // change the control mode.
    if (extra.stick.x != 0 || extra.stick.y != 0 || lookX != 0 || extra.fire || leftTrigger)
        hands_.Use(ControlModeChoice::simple);
    // The left trigger boosts like a shift key.
    hands_.Key(ShellInput::Device::pad, "left shift", leftTrigger);
    // A rate becomes this frame's turn: at full stick and 1/60 of a second, 240 degrees per second
    // gives 4 degrees.
    extra.look = lookX * kStickTurnRate * frameSeconds;
    hands_.BeginFrame(extra);
    // Comes after hands_.BeginFrame, so the recorder sees the inputs this frame will run with.
    if (recorder_) recorder_->Inputs(frame(), engine_.input());
}

}  // namespace hl
