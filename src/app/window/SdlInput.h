// The person's hands on the game: SDL's keyboard, mouse, touch and pad events mapped to the
// engine's inputs by the names the game reads. WASD and the arrows move ("Horizontal",
// "Vertical"), keys keep their engine names ("F", "space", "page up"), the mouse and fingers go
// to the pointer input, a pad's sticks move and turn and its buttons stand for the game's keys.
// Escape (a pad's Start) presses the game's own pause button. Driving with keys or a pad puts the
// vehicles in their simple control mode; pressing the on-screen controls, in the touch mode.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/Recorder.h"
#include "app/Script.h"
#include "platform/input/PointerInput.h"

namespace hl {

class Engine;

class SdlInput {
public:
    static constexpr double kStickDeadZone = 0.2;
    static constexpr double kStickTurnRate = 240;  // degrees per second at full right stick
    static constexpr double kWheelStep = 0.1;      // "Mouse ScrollWheel" per notch

    // `recorder` (may be null) writes down what the person does, frame by frame.
    SdlInput(Engine& engine, Recorder* recorder);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The picture's size in pixels and pixels per window unit, for mouse and finger positions.
    void SetScreen(int width, int height, double pixelScale);
    // One event from the queue; the window's own events (close, F11) are the caller's.
    void Handle(const SDL_Event& event);
    // Once before each frame: the held keys, sticks and pointers become this frame's inputs.
    void BeginFrame(double frameSeconds);

    // The engine names of every input this can set, for a recording to watch.
    [[nodiscard]] static InputNames Names();
    // The engine's name of a key; empty for keys the game has no name for.
    [[nodiscard]] static std::string KeyName(SDL_Keycode key);

    [[nodiscard]] PointerInput& pointer() { return pointer_; }
    // The control mode the person last drove with; none before any input.
    [[nodiscard]] std::optional<ControlModeChoice> device() const { return device_; }

private:
    void Key(const std::string& name, bool down, std::set<std::string>& held);
    void PadButton(SDL_GameControllerButton button, bool down);
    void Use(ControlModeChoice device);
    void ApplyControlMode();
    void PressPause();
    [[nodiscard]] Vector2 ToScreen(double x, double y) const;
    [[nodiscard]] int FingerId(SDL_FingerID finger);
    [[nodiscard]] double PadAxis(SDL_GameControllerAxis axis) const;
    [[nodiscard]] std::int64_t frame() const;

    Engine& engine_;
    Recorder* recorder_;
    PointerInput pointer_;
    int width_ = 1280, height_ = 720;
    double pixelScale_ = 1;
    std::set<std::string> keyboard_, pad_;  // engine key names held by each
    std::set<std::string> tapped_;          // went down since the last frame
    std::set<std::string> lateRelease_;     // let go within the frame they went down in
    std::set<std::string> keysWritten_;
    std::map<std::string, bool> buttonsWritten_;
    std::map<std::string, double> axesWritten_;
    double wheel_ = 0;      // scroll since the last frame
    bool wheelWritten_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    std::optional<ControlModeChoice> device_;
    bool deviceChanged_ = false;
    // What the control mode was last brought in line for.
    const void* controlledScene_ = nullptr;
    int controlledControls_ = -1;
};

}  // namespace hl
