// The world's shaders and instanced draws.
#include "platform/render/gl/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/ShapeMesh.h"

namespace hl {
namespace {

// Draws the world for one camera at a time: it clears the camera's rectangle, with a sky if asked
// for, and then draws batches of boxes, spheres, capsules and cylinders as lit instances. Upload
// must first put the instances of a DrawOutput into the shared buffer; Draw then takes the same
// DrawOutput and picks out the batches and lights its pass refers to. Inside Draw, Clear sets the
// viewport and scissor, BeginLit sets the uniforms and depth state, and EndLit puts back the state
// the next pass starts from.
constexpr float kSkyAmbient[3] = {0.36f, 0.39f, 0.45f};
// The ambient light goes from this to the sky's by how far the normal points up. A vertical wall
// gets the middle, so its red is (0.16 + 0.36) / 2 = 0.26.
constexpr float kGroundAmbient[3] = {0.16f, 0.15f, 0.14f};

// Locations 2 to 7 are the six vec4s of an instance, in the order PointInstances lays them out.
// For a capsule, q is the cap radius over the height: with q = 0.25, w = 1 and an incoming y of 1,
// p.y is 0.25 + 0.25 = 0.5, the very top, while y = 0 gives 0.25, where the cap begins. The
// normals are scaled to match the squashed cap, and at q = 0.5 that scaling is 1. The inverse
// transpose keeps normals upright under uneven scale.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec4 aPosition;  // xyz, and which end of a capsule (w)
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;  // rgb, and a capsule's cap radius over its height (w)
uniform mat4 uViewProjection;
uniform int uCapsule;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 p = aPosition.xyz;
    vec3 n = aNormal;
    if (uCapsule != 0) {
        // Round ends whatever the stretch: the ends sit a cap radius in from the top and bottom.
        float q = iEmission.w;
        p.y = aPosition.w * (0.5 - q) + q * aPosition.y;
        n = n * vec3(2.0 * q, 1.0, 2.0 * q);
    }
    vec4 world = model * vec4(p, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * n;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProjection * world;
}
)";

// Suns first, then the point and spot lights; a fragment out of a light's reach skips it at
// once, which on a software rasterizer is most of what a frame saves.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
uniform int uSunCount;
uniform vec3 uSunDirection[SUNS];  // the way the light travels
uniform vec3 uSunColor[SUNS];      // colour × intensity
uniform int uLocalCount;
uniform vec4 uLocalPosition[LOCALS];  // w: the range squared
uniform vec4 uLocalColor[LOCALS];     // colour × intensity; w: 1 for a spot light
uniform vec4 uLocalSpot[LOCALS];      // a spot's direction; w: the cosine of half its cone
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    for (int i = 0; i < uSunCount; ++i)
        light += uSunColor[i] * max(dot(n, -uSunDirection[i]), 0.0);
    for (int i = 0; i < uLocalCount; ++i) {
        vec3 d = uLocalPosition[i].xyz - vWorld;
        float dist2 = dot(d, d);
        float range2 = uLocalPosition[i].w;
        if (dist2 >= range2) continue;
        float facing = dot(n, d);
        if (facing <= 0.0) continue;
        float x = 1.0 - dist2 / range2;
        float reach = x * x * facing * inversesqrt(max(dist2, 1e-8));
        if (uLocalColor[i].w > 0.5) {
            float c = dot(-normalize(d), uLocalSpot[i].xyz);
            float edge = uLocalSpot[i].w;
            reach *= smoothstep(edge, edge + (1.0 - edge) * 0.25, c);
        }
        light += uLocalColor[i].rgb * reach;
    }
    fragColor = vec4(vColor.rgb * light + vEmission, vColor.a);
}
)";

// A triangle over the whole viewport; each pixel's colour follows how far up its view ray looks.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Above the horizon the colour eases towards the zenith, with the power 0.6 making it leave the
// horizon tone quickly. Below, it reaches the full ground colour once dir.y falls to -1/6, so the
// band at the horizon is narrow.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform vec3 uForward;
uniform vec3 uRight;  // scaled by the half-width of the view at distance 1
uniform vec3 uUp;     // scaled by the half-height
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    vec3 zenith = vec3(0.18, 0.36, 0.66);
    vec3 horizon = vec3(0.66, 0.76, 0.86);
    vec3 ground = vec3(0.30, 0.29, 0.28);
    vec3 c = dir.y >= 0.0 ? mix(horizon, zenith, pow(dir.y, 0.6))
                          : mix(horizon, ground, clamp(-dir.y * 6.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// The step from one instance to the next. DrawInstance has to begin with the six vec4s the vertex
// shader reads, with no gaps between them.
constexpr GLsizei kInstanceStride = sizeof(DrawInstance);

}  // namespace

// The light limits of DrawList are written into the fragment shader as defines, so its arrays have
// the sizes BeginLit uploads. Then each shape gets a vertex array of its own, while all of them
// read instances from one common buffer.
WorldPass::WorldPass()
    : lit_(std::make_unique<GlProgram>(
          "world", kLitVertex,
          "#define SUNS " + std::to_string(DrawList::kMaxDirectional) + "\n#define LOCALS " +
              std::to_string(DrawList::kMaxLocal) + "\n" + kLitFragment)),
      sky_(std::make_unique<GlProgram>("sky", kSkyVertex, kSkyFragment)) {
    viewProjection_ = lit_->Uniform("uViewProjection");
    capsule_ = lit_->Uniform("uCapsule");
    sunCount_ = lit_->Uniform("uSunCount");
    sunDirection_ = lit_->Uniform("uSunDirection");
    sunColor_ = lit_->Uniform("uSunColor");
    localCount_ = lit_->Uniform("uLocalCount");
    localPosition_ = lit_->Uniform("uLocalPosition");
    localColor_ = lit_->Uniform("uLocalColor");
    localSpot_ = lit_->Uniform("uLocalSpot");
    skyAmbient_ = lit_->Uniform("uSkyAmbient");
    groundAmbient_ = lit_->Uniform("uGroundAmbient");
    skyForward_ = sky_->Uniform("uForward");
    skyRight_ = sky_->Uniform("uRight");
    skyUp_ = sky_->Uniform("uUp");

    glGenBuffers(1, &instances_);
    // Meshes are found by the enum's value. A shape not listed here keeps a zero vao, which Draw
    // and the destructor both skip.
    for (Shape shape : {Shape::box, Shape::sphere, Shape::capsule, Shape::cylinder}) {
        const ShapeMesh mesh = ShapeMesh::Unit(shape);
        Mesh& m = meshes_[static_cast<int>(shape)];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        constexpr GLsizei stride = ShapeMesh::kFloatsPerVertex * sizeof(float);
        glEnableVertexAttribArray(0);
        // The position takes four floats, the fourth telling which end of a capsule the vertex
        // belongs to; the normal follows it at byte 16.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              // NOLINTNEXTLINE(performance-no-int-to-ptr): GL's buffer offset
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        glGenBuffers(1, &m.indices);
        // Bound while the mesh's vertex array is bound, which records it, so drawing needs to bind
        // only the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(mesh.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        for (GLuint a = 2; a < 8; ++a) {
            glEnableVertexAttribArray(a);
            // A divisor of 1 moves these attributes on once per instance instead of once per
            // vertex.
            glVertexAttribDivisor(a, 1);
        }
        // The buffer has no storage yet. The pointers refer to it by name, so they still hold
        // after Upload allocates or grows it.
        PointInstances(m, 0);
    }
    glBindVertexArray(0);
    // Has no attributes: the sky's three corners come from gl_VertexID, so a bare vertex array is
    // enough to draw them.
    glGenVertexArrays(1, &skyVao_);
}

// Needs the context current. The instance buffer is shared by the meshes, so it is deleted once,
// outside the loop.
WorldPass::~WorldPass() {
    for (Mesh& m : meshes_) {
        if (!m.vao) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteBuffers(1, &instances_);
    glDeleteVertexArrays(1, &skyVao_);
}

// ES 3.0 has no base instance, so each batch points the instance attributes at its first one.
void WorldPass::PointInstances(const Mesh& mesh, std::size_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // In bytes. Attribute 7, the last, starts 80 bytes into the instance. The vertex array is left
    // bound on return, and Draw relies on that for its draw call.
    const std::size_t base = first * sizeof(DrawInstance);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              // NOLINTNEXTLINE(performance-no-int-to-ptr): GL's buffer offset
                              reinterpret_cast<const void*>(base + a * 4 * sizeof(float)));
}

// Copies all instances in one go, so several camera passes can draw from them. Call it before Draw
// whenever the instances change, since Draw sends none itself.
void WorldPass::Upload(const DrawOutput& world) {
    const std::size_t bytes = world.instances.size() * sizeof(DrawInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    if (bytes > instanceCapacity_) {
        // The capacity is in bytes and at least doubles when it is outgrown, so a slowly growing
        // world seldom reallocates. The old contents are lost, but everything is written again
        // just below.
        instanceCapacity_ = std::max<std::size_t>(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), world.instances.data());
}

// Uses only the camera's directions, not its position, so the sky stays put however far the camera
// moves.
void WorldPass::DrawSky(const RenderPlan::CameraPass& pass) {
    const Transform& t = pass.camera->transform();
    // The field of view is the full vertical angle in degrees, and dividing by 360 halves it on
    // the way to radians: 60 gives tan(30°), about 0.577.
    const double halfHeight = std::tan(pass.camera->fieldOfView * std::numbers::pi / 360.0);
    const double aspect = pass.view.pixelRect.width / pass.view.pixelRect.height;
    // The view's half-extents at distance 1 are folded into the axes, so the shader can add them
    // by screen position. At 1920 by 1080 the right vector is about 0.577 * 1.778 = 1.026 long.
    const Vector3 f = t.forward(), r = t.right() * (halfHeight * aspect), u = t.up() * halfHeight;
    sky_->Use();
    glUniform3f(skyForward_, static_cast<float>(f.x), static_cast<float>(f.y),
                static_cast<float>(f.z));
    glUniform3f(skyRight_, static_cast<float>(r.x), static_cast<float>(r.y),
                static_cast<float>(r.z));
    glUniform3f(skyUp_, static_cast<float>(u.x), static_cast<float>(u.y), static_cast<float>(u.z));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Clear wipes the depth buffer right after this, and glClear leaves depth alone while the mask
    // is off.
    glDepthMask(GL_TRUE);
}

// Clears even when there is nothing to draw, so a camera that sees no shapes still shows its
// background.
void WorldPass::Draw(const RenderPlan::CameraPass& pass, const DrawOutput& world) {
    Clear(pass);
    if (pass.range.batchCount == 0) return;
    BeginLit(pass, world);
    for (std::size_t b = 0; b < pass.range.batchCount; ++b) {
        const DrawBatch& batch = world.batches[pass.range.firstBatch + b];
        const Mesh& mesh = meshes_[static_cast<int>(batch.shape)];
        if (!mesh.vao) continue;
        // Transparent instances blend over what is behind them and leave the depth alone.
        if (batch.transparent) {
            // Nothing in the loop turns blending off or depth writes back on; that waits for
            // EndLit. The opaque batches of a pass therefore have to come before its transparent
            // ones.
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
        }
        // A mirroring scale turns the triangles' winding round. Without this switch, back-face
        // culling would remove the near side of the shape and show its inside.
        glFrontFace(batch.mirrored ? GL_CW : GL_CCW);
        glUniform1i(capsule_, batch.shape == Shape::capsule ? 1 : 0);
        // Binds the mesh's vertex array and moves its instance attributes to this batch's first
        // instance, so the draw below can count from zero.
        PointInstances(mesh, batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batch.count));
    }
    EndLit();
}

void WorldPass::Clear(const RenderPlan::CameraPass& pass) {
    const Rect& r = pass.view.pixelRect;
    // Edges are rounded and the sizes taken between them, so neighbouring views neither overlap
    // nor leave a gap: two views that meet at 640.5 both put the edge at 641.
    const auto x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const auto w = static_cast<GLsizei>(std::lround(r.x + r.width)) - x;
    const auto h = static_cast<GLsizei>(std::lround(r.y + r.height)) - y;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, so this keeps a camera from wiping what
    // others drew beside it. It stays on after Draw.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDisable(GL_BLEND);
    const Camera& camera = *pass.camera;
    switch (camera.clearFlags) {
        case CameraClearFlags::skybox:
            DrawSky(pass);
            // The sky has covered every pixel of the rectangle, so only depth is left to clear.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::solidColor: {
            const Color& c = camera.backgroundColor;
            // Alpha is fixed at 1, whatever the background colour holds, which keeps the picture
            // opaque.
            glClearColor(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                         1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours already there, so this camera's shapes go on top of earlier passes
        // whatever their depth.
        case CameraClearFlags::depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::nothing:
            break;
    }
}

// Sets up what all batches of the pass share. It does not touch the depth mask, which must already
// be on.
void WorldPass::BeginLit(const RenderPlan::CameraPass& pass, const DrawOutput& world) {
    lit_->Use();
    float vp[16];
    for (int i = 0; i < 16; ++i) vp[i] = static_cast<float>(pass.view.viewProjection.m[i]);
    // GL_FALSE means the 16 values are handed over as they stand, read column by column.
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, vp);
    constexpr int kSuns = DrawList::kMaxDirectional, kLocals = DrawList::kMaxLocal;
    // Zeroed because the arrays are uploaded at full length below; the two counts stop the shader
    // at the entries really filled.
    float sunDirection[kSuns * 3] = {}, sunColor[kSuns * 3] = {};
    float localPosition[kLocals * 4] = {}, localColor[kLocals * 4] = {},
                                  localSpot[kLocals * 4] = {};
    int suns = 0, locals = 0;
    for (std::size_t i = 0; i < pass.range.lightCount; ++i) {
        const DrawLight& l = world.lights[pass.range.firstLight + i];
        auto f = [](double v) { return static_cast<float>(v); };
        if (l.type == LightType::directional) {
            // Suns over the limit are dropped in list order. The loop goes on, as point and spot
            // lights may still follow.
            if (suns == kSuns) continue;
            const float d[3] = {f(l.direction.x), f(l.direction.y), f(l.direction.z)};
            const float c[3] = {f(l.color.r), f(l.color.g), f(l.color.b)};
            std::copy_n(d, 3, sunDirection + suns * 3);
            std::copy_n(c, 3, sunColor + suns * 3);
            ++suns;
            continue;
        }
        if (locals == kLocals) continue;
        // The range travels squared so the shader can reject a fragment without a square root.
        // With a range of 10, a surface 5 away gives 1 - 25 / 100 = 0.75, squared to 0.5625 of the
        // light, and the falloff reaches zero exactly at the range.
        const float p[4] = {f(l.position.x), f(l.position.y), f(l.position.z),
                            f(l.range * l.range)};
        const float c[4] = {f(l.color.r), f(l.color.g), f(l.color.b),
                            l.type == LightType::spot ? 1.f : 0.f};
        // The shader reads this for spot lights alone. With a cosine of 0.8 the light begins at
        // the cone's edge and is full from 0.8 + 0.2 * 0.25 = 0.85 inwards.
        const float d[4] = {f(l.direction.x), f(l.direction.y), f(l.direction.z),
                            f(l.cosHalfAngle)};
        std::copy_n(p, 4, localPosition + locals * 4);
        std::copy_n(c, 4, localColor + locals * 4);
        std::copy_n(d, 4, localSpot + locals * 4);
        ++locals;
    }
    glUniform1i(sunCount_, suns);
    glUniform3fv(sunDirection_, kSuns, sunDirection);
    glUniform3fv(sunColor_, kSuns, sunColor);
    glUniform1i(localCount_, locals);
    glUniform4fv(localPosition_, kLocals, localPosition);
    glUniform4fv(localColor_, kLocals, localColor);
    glUniform4fv(localSpot_, kLocals, localSpot);
    glUniform3fv(skyAmbient_, 1, kSkyAmbient);
    glUniform3fv(groundAmbient_, 1, kGroundAmbient);

    glUniform1i(capsule_, 0);
    // Clear runs before this and DrawSky turns the depth test off, so it has to be enabled here
    // for each pass.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

// Undoes what BeginLit and the batches changed. The depth mask matters most: were it left off by a
// transparent batch, the next camera's depth clear would do nothing.
void WorldPass::EndLit() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The last batch may have been a mirrored one, so the winding goes back to GL's default.
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

}  // namespace hl
