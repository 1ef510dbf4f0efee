// Draws one camera's share of the world: its clear (sky gradient, solid colour, depth only or
// nothing) and its instanced batches, lit by a hemispheric ambient and the chosen lights.
#pragma once

#include <memory>

#include "platform/render/gl/DrawList.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/RenderPlan.h"

namespace hl {

class GlProgram;

class WorldPass {
public:
    WorldPass();  // needs a current context
    ~WorldPass();
    WorldPass(const WorldPass&) = delete;
    WorldPass& operator=(const WorldPass&) = delete;

    // Sends every camera's instances at once, before the first camera draws.
    void Upload(const DrawOutput& world);
    // Clears the camera's viewport as its flags say and draws its batches. The viewport and
    // scissor are left set to the camera's rectangle.
    void Draw(const RenderPlan::CameraPass& pass, const DrawOutput& world);

    [[nodiscard]] static std::size_t TriangleCount(Shape shape);

private:
    struct Mesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    void DrawSky(const RenderPlan::CameraPass& pass);
    void PointInstances(const Mesh& mesh, std::size_t first);

    std::unique_ptr<GlProgram> lit_;
    std::unique_ptr<GlProgram> sky_;
    Mesh meshes_[5];  // by Shape; none stays empty
    GLuint instances_ = 0;
    std::size_t instanceCapacity_ = 0;  // bytes
    GLuint skyVao_ = 0;
    GLint viewProjection_ = -1, capsule_ = -1, lightCount_ = -1, lightPos_ = -1,
          lightColor_ = -1, lightSpot_ = -1, skyAmbient_ = -1, groundAmbient_ = -1;
    GLint skyForward_ = -1, skyRight_ = -1, skyUp_ = -1;
};

}  // namespace hl
