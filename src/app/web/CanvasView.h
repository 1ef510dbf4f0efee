// The page's view: a WebGL2 context on the page's canvas (a GLES 3.0 context to the renderer),
// sized to the canvas's place on the page in device pixels. Each Draw renders what the engine
// shows straight into the canvas; ReadPixels reads the frame just drawn.
#pragma once

#include <memory>
#include <string>

#include "app/View.h"

namespace hl {

class GlRenderer;

class CanvasView final : public View {
public:
    // Null, with the reason in `error`, when the browser gives no WebGL2 context.
    [[nodiscard]] static std::unique_ptr<CanvasView> Make(const std::string& canvas,
                                                          std::string& error);
    ~CanvasView() override;
    CanvasView(const CanvasView&) = delete;
    CanvasView& operator=(const CanvasView&) = delete;

    // Brings the canvas's pixels in line with its size on the page; true when they changed.
    bool FitToPage();
    void Draw(Engine& engine) override;
    [[nodiscard]] Picture ReadPixels() override;
    [[nodiscard]] int width() const override { return width_; }
    [[nodiscard]] int height() const override { return height_; }
    // Pixels drawn per CSS pixel (the positions of pointer events are in CSS pixels): the
    // device's, at most kMostPixelScale, since a phone's 3 or more would draw over twice the
    // pixels for a sharpness nobody sees at arm's length.
    static constexpr double kMostPixelScale = 2;
    [[nodiscard]] double pixelScale() const { return pixelScale_; }

private:
    CanvasView(std::string canvas, int context);

    std::string canvas_;
    int context_;
    std::unique_ptr<GlRenderer> renderer_;
    int width_ = 1, height_ = 1;
    double pixelScale_ = 1;
};

}  // namespace hl
