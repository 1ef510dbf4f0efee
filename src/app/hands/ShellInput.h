// What the desktop window's hands (SdlInput) and the page's (WebInput) share: the key table, and
// the frame's inputs made from the held keys, the sticks, the wheel and the pointers. WASD and the
// arrows move ("Horizontal", "Vertical"), or else a pad's left stick, or else the on-screen touch
// stick; the left or right ctrl key (or a pad's trigger) and the mouse's left button on the world
// fire ("Fire1"), space is "Jump", Q and the wheel swap weapons ("Mouse ScrollWheel"). Inputs are
// written only when they change, so the game sees the same inputs from the same hands in both
// shells, and what it sees between frames is exactly what a recording writes down. Keys and pads
// put the vehicles in their simple control mode; pressing the on-screen controls, in the touch
// mode.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/Recorder.h"
#include "app/Script.h"
#include "platform/input/PointerInput.h"

namespace hl {

class Engine;

// The engine's name of a key by its USB HID usage (SDL's scancodes), or by the browser's
// KeyboardEvent.code ("KeyW" → "W", "PageUp" → "page up"); empty for keys the game has no name
// for. Escape is the shells' pause key and has no name here.
[[nodiscard]] std::string KeyNameOfUsage(int usage);
[[nodiscard]] std::string KeyNameOfCode(std::string_view code);

class ShellInput {
public:
    static constexpr double kWheelStep = 0.1;  // "Mouse ScrollWheel" per notch
    enum class Device { keyboard, pad };
    // What a shell adds to a frame from devices of its own (a pad).
    struct Extra {
        Vector2 stick;      // the left stick, −1…1 each way, past its dead zone
        bool fire = false;  // the right trigger
        double look = 0;    // degrees the view turns this frame (the right stick)
    };

    explicit ShellInput(Engine& engine);

    // The engine names of every input this can set, for a recording to watch.
    [[nodiscard]] static InputNames Names();

    // A key of a device went down or up (engine names; a repeat is no change).
    void Key(Device device, const std::string& name, bool down);
    // Every key the device holds is let go (the window lost the keyboard, the pad went away).
    void LetGo(Device device);
    void Wheel(double notches) { wheel_ += kWheelStep * notches; }
    // The person drove with this device kind; the vehicles follow from the next frame.
    void Use(ControlModeChoice device);
    // A finger's pointer id, given while it is down; Lift forgets it.
    [[nodiscard]] int Finger(std::int64_t finger);
    void Lift(std::int64_t finger);
    void LiftAll();

    // Once before each frame: the held keys, sticks and pointers become this frame's inputs.
    void BeginFrame(const Extra& extra);

    [[nodiscard]] PointerInput& pointer() { return pointer_; }
    [[nodiscard]] std::optional<ControlModeChoice> device() const { return device_; }

    // Told each pointer action before it is done, and each control mode applied to a vehicle.
    std::function<void(const PointerAction&)> onPointer;
    std::function<void(ControlModeChoice)> onControlMode;

private:
    void ApplyControlMode();

    Engine& engine_;
    PointerInput pointer_;
    std::map<Device, std::set<std::string>> held_;
    std::set<std::string> tapped_;       // went down since the last frame
    std::set<std::string> lateRelease_;  // let go within the frame they went down in
    std::set<std::string> keysWritten_;
    std::map<std::string, bool> buttonsWritten_;
    std::map<std::string, double> axesWritten_;
    double wheel_ = 0;  // scroll since the last frame
    bool wheelWritten_ = false;
    std::map<std::int64_t, int> fingers_;
    int nextFinger_ = 1;
    std::optional<ControlModeChoice> device_;
    bool deviceChanged_ = false;
    // What the control mode was last brought in line for.
    const void* controlledScene_ = nullptr;
    int controlledControls_ = -1;
};

}  // namespace hl
