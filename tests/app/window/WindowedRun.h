// A run of the game in a real window on SDL's offscreen video driver (a GL context and an event
// queue, no display needed), with helpers that push SDL events into the queue as a person's hands
// would and find where the UI shows an object.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/Expectations.h"
#include "app/PlayRun.h"
#include "app/window/SdlInput.h"
#include "app/window/Window.h"
#include "app/window/WindowPlay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiLayout.h"

namespace hl::test {

inline SessionOptions WindowSession() {
    SessionOptions session;
    session.contentDir = HEISTLINE_CONTENT_DIR;
    session.memoryProfile = true;
    return session;
}

class WindowedRun {
public:
    // A person (or the autopilot) plays `play` (start scene, chapter, recording) in a window of
    // that size.
    explicit WindowedRun(PlayOptions play, SessionOptions session = WindowSession(),
                         int width = 640, int height = 360, bool autopilot = false) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        play.autopilotPlays = autopilot;
        window_ = Window::Open({width, height, false, true}, error);
        if (!window_) return;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        run_ = std::make_unique<PlayRun>(std::move(session), std::move(play), out, out);
        if (!run_->Prepare()) {
            error = "the content has problems: " + out.str();
            return;
        }
        run_->session().AddSink(trace);
        windowPlay_ =
            std::make_unique<WindowPlay>(*run_, *window_, WindowPlayOptions{{}, false, "."}, out);
        windowPlay_->Start();
    }
    ~WindowedRun() {
        windowPlay_.reset();
        run_.reset();
    }

    [[nodiscard]] bool ok() const { return windowPlay_ != nullptr; }
    [[nodiscard]] Engine& engine() { return run_->session().engine(); }
    [[nodiscard]] PlayRun& run() { return *run_; }
    [[nodiscard]] Window& window() { return *window_; }

    // Turns of the loop; false when the run ended on the way.
    bool Step(int turns = 1) {
        for (int i = 0; i < turns; ++i)
            if (std::optional<std::string> why = windowPlay_->Step()) {
                stopped = *why;
                return false;
            }
        return true;
    }
    bool StepUntil(const std::function<bool()>& done, int maxTurns) {
        for (int i = 0; i < maxTurns; ++i) {
            if (done()) return true;
            if (!Step()) return false;
        }
        return done();
    }

    // The object at `path`, as scripts name it.
    [[nodiscard]] GameObject* Find(const std::string& path) {
        return FindScriptObject(engine(), path);
    }
    // The object's rectangle as laid out for the window, in pixels from the bottom left.
    [[nodiscard]] std::optional<Rect> RectOf(const std::string& path) {
        GameObject* object = Find(path);
        if (!object) return std::nullopt;
        std::vector<UiElement> elements;
        UiLayout::Lay(RenderWorld::Of(engine()), window_->width(), window_->height(), elements);
        for (const UiElement& e : elements)
            if (e.object == object) return e.rect;
        return std::nullopt;
    }
    // A point of the picture (pixels from the bottom left) in the window's own coordinates, as
    // SDL reports the mouse there.
    [[nodiscard]] SDL_Point ToWindow(Vector2 p) const {
        const double s = window_->pixelScale();
        return {static_cast<int>(p.x / s), static_cast<int>((window_->height() - p.y) / s)};
    }

    void MouseMove(SDL_Point at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window_->id();
        e.motion.x = at.x;
        e.motion.y = at.y;
        SDL_PushEvent(&e);
    }
    void MouseButton(SDL_Point at, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window_->id();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x;
        e.button.y = at.y;
        SDL_PushEvent(&e);
    }
    void Click(SDL_Point at) {
        MouseMove(at);
        MouseButton(at, true);
        MouseButton(at, false);
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window_->id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }

    // Whether the trace has an event of that kind with that path.
    [[nodiscard]] bool Traced(const std::string& kind, const std::string& path) const {
        for (const TraceEvent& e : trace.events)
            if (e.kind == kind && e.data.value("path", "") == path) return true;
        return false;
    }

    std::string error;
    std::string stopped;
    std::ostringstream out;
    TraceRecorder trace;  // declared before the run: the engine's teardown still reports

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<PlayRun> run_;
    std::unique_ptr<WindowPlay> windowPlay_;
};

}  // namespace hl::test
