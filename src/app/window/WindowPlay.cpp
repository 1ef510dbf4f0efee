// The windowed loop: events, inputs, one fixed-step frame, a picture, then a wait for the wall
// clock. When drawing falls behind, a few frames run without a picture before the next one, and
// far behind the loop stops trying to catch up instead of rushing the game.
#include "app/window/WindowPlay.h"

#include <SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "app/window/SdlInput.h"
#include "platform/core/Engine.h"

namespace hl {
namespace {

// When late, three frames in a row may go undrawn; the fourth is drawn however late it is.
constexpr int kMostFramesWithoutPicture = 4;
constexpr double kGiveUpCatchingUp = 0.25;  // seconds behind the wall clock

// The steady clock does not jump when the system time is changed. Only differences between two
// readings mean anything.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// A variable that is set but empty counts as not set.
bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

WindowPlay::WindowPlay(PlayRun& run, Window& window, WindowPlayOptions options, std::ostream& out)
    : run_(run),
      window_(window),
      options_(std::move(options)),
      out_(out),
      input_(std::make_unique<SdlInput>(run.session().engine(), run.recorder())) {
    // The recorder may be null. It learns the input names here, before the first Step can record
    // anything.
    if (Recorder* recorder = run.recorder()) recorder->Watch(SdlInput::Names());
}

WindowPlay::~WindowPlay() = default;

void WindowPlay::Start() {
    run_.Start();
    input_->SetScreen(window_.width(), window_.height(), window_.pixelScale());
    window_.Draw(run_.session().engine());
    // Read last, so the time spent starting the run and drawing the first picture does not count
    // as being behind.
    nextFrame_ = WallSeconds();
}

std::optional<std::string> WindowPlay::Step() {
    Engine& engine = run_.session().engine();
    // When the autopilot plays, the queue is still emptied, so closing, F11 and Print Screen work,
    // but nothing reaches the game's inputs.
    const bool person = !run_.options().autopilotPlays;
    input_->SetScreen(window_.width(), window_.height(), window_.pixelScale());
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return "the window was closed";
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == window_.id()) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return "the window was closed";
            // Updated in the middle of the queue, so mouse events after the resize are converted
            // with the new size.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                input_->SetScreen(window_.width(), window_.height(), window_.pixelScale());
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (event.key.keysym.sym == SDLK_F11) {
                window_.ToggleFullScreen();
                continue;
            }
            if (event.key.keysym.sym == SDLK_PRINTSCREEN) {
                Screenshot();
                continue;
            }
        }
        if (person) input_->Handle(event);
    }
    // Runs once the queue is empty and before the frame, so the frame sees everything that arrived
    // up to now.
    if (person) input_->BeginFrame(run_.session().frameTime());
    std::optional<std::string> why = run_.Frame();
    // Unpaced, each frame is drawn and there is no wait.
    if (!options_.paced) {
        window_.Draw(engine);
        return why;
    }
    // The deadline moves on by one step from the last deadline, not from now, so waking 3 ms late
    // makes the next wait 3 ms shorter.
    nextFrame_ += run_.session().frameTime();
    // The count goes up only when the frame is late, because an early frame settles the test
    // first.
    if (WallSeconds() <= nextFrame_ || ++undrawn_ >= kMostFramesWithoutPicture) {
        window_.Draw(engine);
        undrawn_ = 0;
    }
    // Read again because drawing took time. Being 0.1 seconds behind keeps the deadline, and later
    // frames catch up; 0.3 seconds behind moves it to now and drops the lost time.
    const double now = WallSeconds();
    if (now < nextFrame_)
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame_ - now));
    else if (now - nextFrame_ > kGiveUpCatchingUp)
        nextFrame_ = now;
    return why;
}

// Start must come first, since it sets the deadline that Step counts from.
PlayResult WindowPlay::Run() {
    while (true)
        if (std::optional<std::string> why = Step()) return run_.Stop(*why);
}

// Frame 1234 is saved as heistline-001234.png. A failed write is only reported, and play goes on.
void WindowPlay::Screenshot() {
    const Picture picture = window_.ReadPixels();
    const std::filesystem::path file =
        options_.screenshotDir /
        fmt::format("heistline-{:06}.png", run_.session().engine().clock().frameCount());
    if (picture.SavePng(file))
        out_ << fmt::format("screenshot: {}\n", file.string());
    else
        out_ << fmt::format("screenshot: cannot write {}\n", file.string());
}

std::optional<PlayResult> PlayInWindow(const SessionOptions& session, const PlayOptions& play,
                                       const WindowPlayOptions& options, std::ostream& out,
                                       std::ostream& err, std::string& whyNot) {
    if (!DisplayNamed()) {
        whyNot = "no display is named (DISPLAY, WAYLAND_DISPLAY)";
        return std::nullopt;
    }
    std::unique_ptr<Window> window = Window::Open(options.window, whyNot);
    if (!window) return std::nullopt;
    PlayRun run(session, play, out, err);
    // A run that cannot be prepared still returns a result; an empty return means only that no
    // window could be had, with the reason in `whyNot`.
    if (!run.Prepare()) return run.result();
    WindowPlay windowPlay(run, *window, options, out);
    windowPlay.Start();
    return windowPlay.Run();
}

}  // namespace hl
