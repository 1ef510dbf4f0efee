// `heistline play` in a window: each turn takes the window's events, turns the person's hands
// into this frame's inputs, runs one frame of the same run the headless loop runs, and shows it.
// Frames keep the session's fixed step and are paced to the wall clock, so a windowed run and a
// headless one given the same inputs write the same trace.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/PlayRun.h"
#include "app/window/Window.h"

namespace hl {

class SdlInput;

struct WindowPlayOptions {
    WindowOptions window;
    bool paced = true;  // false: frames run as fast as they can (tests)
    // Where Print Screen saves pictures of the window.
    std::filesystem::path screenshotDir = ".";
};

class WindowPlay {
public:
    // `run` is prepared and not started; Start starts it.
    WindowPlay(PlayRun& run, Window& window, WindowPlayOptions options, std::ostream& out);
    ~WindowPlay();
    WindowPlay(const WindowPlay&) = delete;
    WindowPlay& operator=(const WindowPlay&) = delete;

    void Start();
    // One turn of the loop; the reason to stop once the run is over (the window closed, the game
    // quit, the run's goal reached).
    [[nodiscard]] std::optional<std::string> Step();
    // Turns until the run is over, then its summary.
    PlayResult Run();

    [[nodiscard]] SdlInput& input() { return *input_; }
    [[nodiscard]] Window& window() { return window_; }

private:
    void Screenshot();

    PlayRun& run_;
    Window& window_;
    WindowPlayOptions options_;
    std::ostream& out_;
    std::unique_ptr<SdlInput> input_;
    double nextFrame_ = 0;  // wall-clock seconds at which the next frame is due
    int undrawn_ = 0;       // frames run since the last picture, while catching up
};

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY set and not empty).
[[nodiscard]] bool DisplayNamed();

// Plays in a window when one can be opened. None (the reason in `whyNot`, nothing touched) when
// it cannot: the caller plays headless instead.
[[nodiscard]] std::optional<PlayResult> PlayInWindow(const SessionOptions& session,
                                                     const PlayOptions& play,
                                                     const WindowPlayOptions& options,
                                                     std::ostream& out, std::ostream& err,
                                                     std::string& whyNot);

}  // namespace hl
