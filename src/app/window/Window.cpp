// The SDL window, its GL context and the picture each frame is drawn into before it is shown.
#include "app/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlRenderer.h"

namespace hl {
namespace {

constexpr int kIconSize = 64;

struct IconColor {
    std::uint8_t r, g, b;
};

// The colour of the icon at a point of its 64-unit square, or none outside its shapes. The same
// shapes as packaging/heistline.svg: a night-blue tile, a pale domino mask with two eye holes
// and a notch for the nose, a gold diamond under it.
bool IconAt(double x, double y, IconColor& out) {
    const auto inEllipse = [&](double cx, double cy, double rx, double ry) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
    constexpr double r = 12;  // the tile's corner radius
    const double cx = std::clamp(x, r, kIconSize - r), cy = std::clamp(y, r, kIconSize - r);
    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) return false;
    out = {0x1b, 0x24, 0x36};
    if (inEllipse(32, 26, 25, 10) && !inEllipse(21, 26, 7, 4.5) && !inEllipse(43, 26, 7, 4.5) &&
        !inEllipse(32, 37, 5, 4))
        out = {0xe8, 0xe8, 0xec};
    if (std::abs(x - 32) / 10 + std::abs(y - 49) / 8 <= 1) out = {0xf2, 0xb6, 0x32};
    return true;
}

// Drawn with 4 × 4 samples a pixel, so the edges are smooth.
SDL_Surface* MakeIcon() {
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return nullptr;
    auto* pixels = static_cast<std::uint8_t*>(icon->pixels);
    for (int py = 0; py < kIconSize; ++py)
        for (int px = 0; px < kIconSize; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int s = 0; s < 16; ++s) {
                // Sixteen samples in a 4 by 4 grid over the pixel.
                const int column = s % 4, row = s / 4;
                IconColor c;
                if (!IconAt(px + (column + 0.5) / 4, py + (row + 0.5) / 4, c)) continue;
                r += c.r, g += c.g, b += c.b, a += 1;
            }
            std::uint8_t* p = pixels + py * icon->pitch + px * 4;
            p[0] = static_cast<std::uint8_t>(a > 0 ? r / a : 0);
            p[1] = static_cast<std::uint8_t>(a > 0 ? g / a : 0);
            p[2] = static_cast<std::uint8_t>(a > 0 ? b / a : 0);
            p[3] = static_cast<std::uint8_t>(std::lround(a / 16 * 255));
        }
    return icon;
}

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

}  // namespace

// The picture frames are drawn into: a framebuffer of the window's size, copied to the screen.
struct Window::Gl {
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::unique_ptr<GlRenderer> renderer;

    void Resize(int w, int h) {
        if (w == width && h == height && framebuffer) return;
        Release();
        width = w, height = h;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth);
    }
    void Release() {
        if (!framebuffer) return;
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        framebuffer = color = depth = 0;
    }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!SDL_WasInit(kSubsystems)) {
        if (SDL_InitSubSystem(kSubsystems) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return nullptr;
        }
        // Held for the rest of the process, so closing the last window does not unload the GL
        // driver (which would lose memory the driver never gives back).
        SDL_GL_LoadLibrary(nullptr);
    }
    // A pad is welcome but not needed.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    if (SDL_Surface* icon = MakeIcon()) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    // Frames are paced by the play loop itself, at the game's own step.
    SDL_GL_SetSwapInterval(0);
    std::unique_ptr<Window> made(new Window(window, context));
    try {
        made->gl_->renderer = std::make_unique<GlRenderer>();
    } catch (const std::exception& e) {
        error = std::string("cannot draw: ") + e.what();
        return nullptr;
    }
    return made;
}

Window::Window(SDL_Window* window, void* context)
    : window_(window), context_(context), gl_(std::make_unique<Gl>()) {}

Window::~Window() {
    SDL_GL_MakeCurrent(window_, context_);
    gl_->renderer.reset();
    gl_->Release();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    // SDL stays up for the rest of the process, with its GL driver: the next window reuses them.
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(1, w);
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(1, h);
}

double Window::pixelScale() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? static_cast<double>(width()) / w : 1.0;
}

void Window::Draw(Engine& engine) {
    SDL_GL_MakeCurrent(window_, context_);
    const int w = width(), h = height();
    gl_->Resize(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer);
    glViewport(0, 0, w, h);
    gl_->renderer->Draw(engine, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window_);
}

Picture Window::ReadPixels() {
    Picture picture;
    if (!gl_->framebuffer) return picture;
    SDL_GL_MakeCurrent(window_, context_);
    picture.width = gl_->width;
    picture.height = gl_->height;
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(picture.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.rgba.resize(bottomUp.size());
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(bottomUp.data() + row * static_cast<std::size_t>(picture.height - 1 - y), row,
                    picture.rgba.data() + row * static_cast<std::size_t>(y));
    return picture;
}

void Window::ToggleFullScreen() {
    SDL_SetWindowFullscreen(window_, fullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::fullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

std::uint32_t Window::id() const {
    return SDL_GetWindowID(window_);
}

}  // namespace hl
