// Draws what an engine shows into the current GL context: every live camera into its viewport,
// the live renderers lit by the live lights, then the laid-out UI. The window and the offscreen
// view both draw through it; it uses only what OpenGL ES 3.0 also has.
#pragma once

#include <memory>

namespace hl {

class Engine;

class GlRenderer {
public:
    GlRenderer();  // needs a current GL 3.3 core / GLES 3.0 context; compiles shaders, bakes the
                   // font
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // One frame of what the engine shows into the bound framebuffer, width × height pixels.
    void Draw(Engine& engine, int width, int height);

private:
    struct Passes;
    std::unique_ptr<Passes> passes_;
};

}  // namespace hl
