// The person's hands on the game: SDL's keyboard, mouse, touch and pad events handed to the
// shells' shared inputs (ShellInput: the key table, what moves, fires and swaps, the control
// mode). Keys keep their engine names ("F", "space", "page up"), the mouse and fingers go to the
// pointer input, a pad's sticks move and turn and its buttons stand for the game's keys. Escape
// (a pad's Start) presses the game's own pause button.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/Recorder.h"
#include "app/Script.h"
#include "app/hands/ShellInput.h"
#include "platform/input/PointerInput.h"

namespace hl {

class Engine;

class SdlInput {
public:
    static constexpr double kStickDeadZone = 0.2;
    static constexpr double kStickTurnRate = 240;  // degrees per second at full right stick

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

    [[nodiscard]] PointerInput& pointer() { return hands_.pointer(); }
    // The control mode the person last drove with; none before any input.
    [[nodiscard]] std::optional<ControlModeChoice> device() const { return hands_.device(); }

private:
    void PadButton(SDL_GameControllerButton button, bool down);
    void PressPause();
    [[nodiscard]] Vector2 ToScreen(double x, double y) const;
    [[nodiscard]] double PadAxis(SDL_GameControllerAxis axis) const;
    [[nodiscard]] std::int64_t frame() const;

    Engine& engine_;
    Recorder* recorder_;
    ShellInput hands_;
    int width_ = 1280, height_ = 720;
    double pixelScale_ = 1;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace hl
