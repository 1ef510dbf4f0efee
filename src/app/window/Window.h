// The game's window: an SDL window with a GL 3.3 core context, titled "Heistline" with its icon,
// resizable and switchable to full screen. It is a View: each Draw renders what the engine shows
// into a picture of the window's size, puts it on screen, and keeps it for ReadPixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/View.h"

struct SDL_Window;

namespace hl {

struct WindowOptions {
    int width = 1280;  // in the desktop's units; the picture may have more pixels (HiDPI)
    int height = 720;
    bool fullScreen = false;
    bool hidden = false;  // for tests that need a context and events but nothing on screen
};

class Window final : public View {
public:
    static constexpr const char* kTitle = "Heistline";

    // Null, with the reason in `error`, when no window can be opened: no display, or no GL 3.3.
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowOptions& options,
                                                      std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Draw(Engine& engine) override;
    [[nodiscard]] Picture ReadPixels() override;
    // The picture's size in pixels.
    [[nodiscard]] int width() const override;
    [[nodiscard]] int height() const override;

    void ToggleFullScreen();
    [[nodiscard]] bool fullScreen() const;
    [[nodiscard]] std::uint32_t id() const;
    [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }
    // Pixels of the picture per unit of the window's own coordinates (mouse positions).
    [[nodiscard]] double pixelScale() const;

private:
    struct Gl;
    Window(SDL_Window* window, void* context);

    SDL_Window* window_;
    void* context_;
    std::unique_ptr<Gl> gl_;
};

}  // namespace hl
