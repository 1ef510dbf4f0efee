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

    // Sets the viewport and scissor to the camera's rectangle and clears it as its flags say.
    void Clear(const RenderPlan::CameraPass& pass);
    // What every batch of a camera draws with: the lit program with the camera's view and
    // lights, depth test and back faces culled. Draw brackets its batches with these; a caller
    // may draw its own vertices in the same layout (position and end, normal, then the
    // instance's model columns, colour and emission) in between.
    void BeginLit(const RenderPlan::CameraPass& pass, const DrawOutput& world);
    void EndLit();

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
    GLint viewProjection_ = -1, capsule_ = -1, skyAmbient_ = -1, groundAmbient_ = -1;
    GLint sunCount_ = -1, sunDirection_ = -1, sunColor_ = -1;
    GLint localCount_ = -1, localPosition_ = -1, localColor_ = -1, localSpot_ = -1;
    GLint skyForward_ = -1, skyRight_ = -1, skyUp_ = -1;
};

}  // namespace hl
