// The person's hands on the page: the browser's keyboard, mouse, wheel and touch events (through
// emscripten's html5 callbacks) mapped to the engine's inputs by the names the game reads, as the
// desktop window maps SDL's: WASD and the arrows move, keys keep their engine names, the mouse
// and fingers go to the pointer input (on-screen buttons, hold buttons, swipes), Q and the wheel
// swap weapons, Escape presses the game's pause button (resume while paused). Keys put the
// vehicles in their simple control mode, the on-screen controls in the touch mode.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/Script.h"
#include "platform/input/PointerInput.h"

namespace hl {

class Engine;

class WebInput {
public:
    static constexpr double kWheelStep = 0.1;  // "Mouse ScrollWheel" per notch

    // Listens on `canvas` (pointers) and the window (keys) until destroyed.
    WebInput(Engine& engine, const std::string& canvas);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The canvas's size in device pixels and device pixels per CSS pixel.
    void SetScreen(int width, int height, double pixelScale);
    // Once before each frame: the held keys and pointers become this frame's inputs.
    void BeginFrame();

    // The engine's name of a KeyboardEvent.code ("KeyW" → "W"); empty for keys the game has no
    // name for. Escape is the pause key.
    [[nodiscard]] static std::string KeyName(const std::string& code);

    // The event handlers (html5 callbacks land here).
    void Key(const std::string& code, bool down, bool repeat);
    void Mouse(int button, bool down, double cssX, double cssY);
    void MouseMove(double cssX, double cssY);
    void Wheel(double deltaY);
    void Touch(int identifier, int phase, double cssX, double cssY);  // 0 start, 1 move, 2 end, 3 cancel
    void LetGo();  // the page lost the keyboard: whatever was held is released
    void PressPause();  // Escape: the game's pause button, or resume while paused

private:
    void Use(ControlModeChoice device);
    void ApplyControlMode();
    [[nodiscard]] Vector2 ToScreen(double cssX, double cssY) const;

    Engine& engine_;
    std::string canvas_;
    PointerInput pointer_;
    int width_ = 1280, height_ = 720;
    double pixelScale_ = 1;
    std::set<std::string> held_, tapped_, lateRelease_, keysWritten_;
    std::map<std::string, double> axesWritten_;
    std::map<std::string, bool> buttonsWritten_;
    std::map<int, int> fingers_;  // touch identifier → pointer id
    int nextFinger_ = 1;
    double wheel_ = 0;
    bool wheelWritten_ = false;
    std::optional<ControlModeChoice> device_;
    bool deviceChanged_ = false;
    const void* controlledScene_ = nullptr;
    int controlledControls_ = -1;
};

}  // namespace hl
