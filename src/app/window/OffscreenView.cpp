// The EGL context and framebuffer of an offscreen view.
#include "app/window/OffscreenView.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlRenderer.h"

namespace hl {
namespace {

// Set before Mesa starts: a software rasterizer with a fixed number of threads draws the same
// picture on every machine, run after run. A value the user set is kept.
void PinSoftwareRenderer() {
    setenv("LP_NUM_THREADS", "4", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
}

// One display for the process; a display is never terminated while a context may still use it.
EGLDisplay Display(std::string& error) {
    // The first call does all the work and its outcome is kept for the process: a failure is not
    // tried again, and later calls report the same reason.
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        PinSoftwareRenderer();
        // Asking without a display gives the client extensions, or null where EGL does not support
        // that query, hence the null check below.
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        const bool surfaceless =
            extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless");
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (surfaceless && getPlatformDisplay)
            display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            failure = fmt::format("EGL has no surfaceless display (error 0x{:x})", eglGetError());
            // A display that was found but did not initialize is turned back into none, so callers
            // need just one test.
            display = EGL_NO_DISPLAY;
        }
    }
    error = failure;
    return display;
}

}  // namespace

// Holds plain handles and has no destructor: whichever code gives the context up must delete the
// GL objects and the context by hand. The display is shared by the process and is not released
// with it.
struct OffscreenView::Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0, color = 0, depth = 0;
};

// Builds in order: the display, a context, the context made current, the framebuffer, then the
// view with its renderer. Each failure undoes what the earlier steps made, sets `error` and
// returns null. On success the new context is left current.
std::unique_ptr<OffscreenView> OffscreenView::Make(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = fmt::format("an offscreen view needs a positive size, not {}×{}", width, height);
        return nullptr;
    }
    auto c = std::make_unique<Context>();
    c->display = Display(error);
    if (c->display == EGL_NO_DISPLAY) return nullptr;

    // Desktop GL 3.3 core first, then GLES 3.0; both without a config or a surface.
    const EGLint core[] = {EGL_CONTEXT_MAJOR_VERSION,
                           3,
                           EGL_CONTEXT_MINOR_VERSION,
                           3,
                           EGL_CONTEXT_OPENGL_PROFILE_MASK,
                           EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                           EGL_NONE};
    const EGLint es[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // eglBindAPI chooses which kind of context the next eglCreateContext makes, so each attempt
    // binds its own API first. If desktop GL cannot be bound, the context is still EGL_NO_CONTEXT
    // and the GLES attempt follows.
    if (eglBindAPI(EGL_OPENGL_API))
        c->context = eglCreateContext(c->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, core);
    if (c->context == EGL_NO_CONTEXT && eglBindAPI(EGL_OPENGL_ES_API))
        c->context = eglCreateContext(c->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, es);
    if (c->context == EGL_NO_CONTEXT) {
        error = fmt::format("EGL makes neither a GL 3.3 core nor a GLES 3.0 context (error 0x{:x})",
                            eglGetError());
        return nullptr;
    }
    // With no surface there is no default framebuffer to draw into, which is why the view makes
    // its own below.
    if (!eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, c->context)) {
        error = fmt::format("the offscreen GL context cannot be made current (error 0x{:x})",
                            eglGetError());
        eglDestroyContext(c->display, c->context);
        return nullptr;
    }

    glGenFramebuffers(1, &c->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, c->framebuffer);
    glGenRenderbuffers(1, &c->color);
    glBindRenderbuffer(GL_RENDERBUFFER, c->color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->color);
    // One buffer serves both depth (24 bits) and stencil (8 bits), attached at the combined
    // attachment point.
    glGenRenderbuffers(1, &c->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, c->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              c->depth);
    // The GL objects are deleted while their context is still current. The context is then
    // released before it is destroyed, because EGL puts off destroying a context that is current.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = fmt::format("the offscreen framebuffer of {}×{} is incomplete", width, height);
        glDeleteFramebuffers(1, &c->framebuffer);
        glDeleteRenderbuffers(1, &c->color);
        glDeleteRenderbuffers(1, &c->depth);
        eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(c->display, c->context);
        return nullptr;
    }
    try {
        // The constructor takes over the handles and releases them itself when the renderer
        // throws, so the catch below only reports the reason; releasing here as well would do it
        // twice.
        return std::unique_ptr<OffscreenView>(new OffscreenView(width, height, std::move(c)));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

// Needs the context current, as Make leaves it, both for the driver strings and for the renderer.
// A string the driver does not give shows as "?".
OffscreenView::OffscreenView(int width, int height, std::unique_ptr<Context> context)
    : width_(width), height_(height), context_(std::move(context)) {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    driver_ = fmt::format("{}, {}", renderer ? renderer : "?", version ? version : "?");
    try {
        renderer_ = std::make_unique<GlRenderer>();
    } catch (...) {
        // The destructor does not run for a constructor that throws: release the context here.
        glDeleteFramebuffers(1, &context_->framebuffer);
        glDeleteRenderbuffers(1, &context_->color);
        glDeleteRenderbuffers(1, &context_->depth);
        eglMakeCurrent(context_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(context_->display, context_->context);
        throw;
    }
}

// Another view's context may be current by now, and the deletions would then hit that one's
// objects, so this view's context is made current first. The renderer goes before the context its
// GL objects live in.
OffscreenView::~OffscreenView() {
    MakeCurrent();
    renderer_.reset();
    glDeleteFramebuffers(1, &context_->framebuffer);
    glDeleteRenderbuffers(1, &context_->color);
    glDeleteRenderbuffers(1, &context_->depth);
    eglMakeCurrent(context_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(context_->display, context_->context);
}

// Switching contexts is skipped when this one is already current, but the framebuffer is bound
// each time, since a context keeps whichever framebuffer was bound last. Draw, ReadPixels and the
// destructor all start here.
void OffscreenView::MakeCurrent() const {
    if (eglGetCurrentContext() != context_->context)
        eglMakeCurrent(context_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer);
}

void OffscreenView::Draw(Engine& engine) {
    MakeCurrent();
    renderer_->Draw(engine, width_, height_);
}

// Reads the framebuffer as the last Draw left it, into tightly packed RGBA rows of width times 4
// bytes.
Picture OffscreenView::ReadPixels() {
    MakeCurrent();
    Picture picture{width_, height_, {}};
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    // Rows are packed without padding, to match the `row` stride used for the buffer's size and
    // the copies.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    // Turns GL's bottom-up rows into top-down ones: at height 720, row 0 is copied from row 719
    // and row 719 from row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&picture.rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row);
    return picture;
}

// Hands the view out as a plain View, so a caller needs neither the class nor its EGL details;
// null and the reason pass through from Make.
std::unique_ptr<View> MakeOffscreenView(int width, int height, std::string& error) {
    return OffscreenView::Make(width, height, error);
}

}  // namespace hl
