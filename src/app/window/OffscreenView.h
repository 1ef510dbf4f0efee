// A view that draws into a picture of a fixed size with no window and no display: a GL context
// from EGL on Mesa's surfaceless platform (llvmpipe, its thread count pinned so pictures repeat
// exactly), a framebuffer of its own, and the GL renderer. Screenshots, pixel checks and the
// storyboard draw through it.
#pragma once

#include <memory>
#include <string>

#include "app/View.h"

namespace hl {

class GlRenderer;

class OffscreenView final : public View {
public:
    // Null, with the reason in `error`, when no GL 3.3 core or GLES 3.0 context can be made.
    [[nodiscard]] static std::unique_ptr<OffscreenView> Make(int width, int height,
                                                             std::string& error);
    ~OffscreenView() override;
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    void Draw(Engine& engine) override;
    // Rows from the top, as pictures are saved.
    [[nodiscard]] Picture ReadPixels() override;
    [[nodiscard]] int width() const override { return width_; }
    [[nodiscard]] int height() const override { return height_; }
    // What the context is, as the driver names it ("llvmpipe …, 4.5 (Core Profile) Mesa …").
    [[nodiscard]] const std::string& driver() const { return driver_; }

private:
    struct Context;
    OffscreenView(int width, int height, std::unique_ptr<Context> context);
    void MakeCurrent() const;

    int width_;
    int height_;
    std::unique_ptr<Context> context_;
    std::unique_ptr<GlRenderer> renderer_;
    std::string driver_;
};

// An OffscreenViewFactory.
[[nodiscard]] std::unique_ptr<View> MakeOffscreenView(int width, int height, std::string& error);

}  // namespace hl
