// A view on a running engine: it draws what the engine shows (the render data and the UI) into a
// window or an offscreen picture and reads the picture back. The window layer makes views; the
// game, the frame loop and scripted sessions only see this interface, so a headless run has none.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/Picture.h"

namespace hl {

class Engine;

class View {
public:
    virtual ~View() = default;

    // Draws one frame of what the engine shows, at the view's current size.
    virtual void Draw(Engine& engine) = 0;
    // The last frame drawn.
    [[nodiscard]] virtual Picture ReadPixels() = 0;
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
};

// Makes an offscreen view of a size in pixels; null (with the reason in `error`) when no GL is
// to be had on this machine.
using OffscreenViewFactory =
    std::function<std::unique_ptr<View>(int width, int height, std::string& error)>;

}  // namespace hl
