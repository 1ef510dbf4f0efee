// The person's hands on the page: the browser's keyboard, mouse, wheel and touch events (through
// emscripten's html5 callbacks) handed to the shells' shared inputs (ShellInput: the key table,
// what moves, fires and swaps, the control mode), as the desktop window hands SDL's. Keys keep
// their engine names, the mouse and fingers go to the pointer input (on-screen buttons, hold
// buttons, the touch stick, swipes; each finger on its own), and Escape presses the game's pause
// button (resume while paused).
#pragma once

#include <string>

#include "app/hands/ShellInput.h"

namespace hl {

class Engine;

class WebInput {
public:
    // Listens on `canvas` (pointers) and the window (keys) until destroyed.
    WebInput(Engine& engine, const std::string& canvas);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The canvas's size in device pixels and device pixels per CSS pixel.
    void SetScreen(int width, int height, double pixelScale);
    // Once before each frame: the held keys and pointers become this frame's inputs.
    void BeginFrame() { hands_.BeginFrame({}); }

    // The event handlers (html5 callbacks land here).
    void Key(const std::string& code, bool down, bool repeat);
    void Mouse(int button, bool down, double cssX, double cssY);
    void MouseMove(double cssX, double cssY);
    void Wheel(double deltaY);
    void Touch(int identifier, int phase, double cssX,
               double cssY);  // 0 start, 1 move, 2 end, 3 cancel
    void LetGo();             // the page lost the keyboard: whatever was held is released
    void PressPause();        // Escape: the game's pause button, or resume while paused

private:
    [[nodiscard]] Vector2 ToScreen(double cssX, double cssY) const;

    std::string canvas_;
    ShellInput hands_;
    int width_ = 1280, height_ = 720;
    double pixelScale_ = 1;
};

}  // namespace hl
