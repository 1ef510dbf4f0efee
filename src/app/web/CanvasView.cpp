// The canvas's WebGL2 context through emscripten's html5 API; the renderer draws into the
// canvas's own framebuffer, which the browser shows once the frame's callback returns.
#include "app/web/CanvasView.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlRenderer.h"

namespace hl {

// Null also comes back when the renderer cannot be built, with its exception's text in `error`.
// The context is made current before the view exists, since the renderer issues its GL calls
// against whichever context is current.
std::unique_ptr<CanvasView> CanvasView::Make(const std::string& canvas, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = true;
    attributes.antialias = false;
    // Kept after the frame, so a picture can be read back whenever it is asked for.
    attributes.preserveDrawingBuffer = true;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvas.c_str(), &attributes);
    // Valid handles are positive; zero or a negative number is an emscripten failure code.
    if (context <= 0) {
        error = "the browser gives no WebGL2 context";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    // From here the view owns the context: if the renderer throws below, returning null destroys
    // the view, and its destructor destroys the context.
    std::unique_ptr<CanvasView> view(new CanvasView(canvas, static_cast<int>(context)));
    try {
        view->renderer_ = std::make_unique<GlRenderer>();
    } catch (const std::exception& e) {
        error = std::string("cannot draw: ") + e.what();
        return nullptr;
    }
    view->FitToPage();
    return view;
}

CanvasView::CanvasView(std::string canvas, int context)
    : canvas_(std::move(canvas)), context_(context) {}

// The renderer goes first, with its own context current, so that its GL objects are released while
// the context still exists.
CanvasView::~CanvasView() {
    emscripten_webgl_make_context_current(context_);
    renderer_.reset();
    emscripten_webgl_destroy_context(context_);
}

// At a device ratio of 3 the scale is held to 2, so a canvas 360.4 CSS pixels wide becomes 720.8,
// rounded to 721 pixels. A canvas with no size on the page still gets one pixel each way.
bool CanvasView::FitToPage() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight);
    pixelScale_ = std::clamp(emscripten_get_device_pixel_ratio(), 0.25, kMostPixelScale);
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * pixelScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * pixelScale_)));
    // Setting a canvas's size clears its picture even when the numbers are the same, so an
    // unchanged size must return before that.
    if (w == width_ && h == height_) return false;
    width_ = w, height_ = h;
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
    return true;
}

void CanvasView::Draw(Engine& engine) {
    emscripten_webgl_make_context_current(context_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    renderer_->Draw(engine, width_, height_);
}

Picture CanvasView::ReadPixels() {
    emscripten_webgl_make_context_current(context_);
    Picture picture;
    picture.width = width_;
    picture.height = height_;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    // GL gives the bottom row first and Picture holds the top row first: with a height of 3, row 0
    // is copied from row 2.
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottomUp.data() + row * static_cast<std::size_t>(height_ - 1 - y), row,
                    picture.rgba.data() + row * static_cast<std::size_t>(y));
    return picture;
}

}  // namespace hl
