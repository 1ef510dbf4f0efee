// The UI shaders and the quad buffer.
#include "platform/render/gl/UiPass.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlProgram.h"

namespace hl {
namespace {

// Draws the quads of a UiBatch over the finished picture with one shader program, which cuts
// shapes out of their quads by distance and reads glyphs from the atlas texture. The constructor
// sets up the vertex layout and uploads the atlas, but the buffers get their storage later, in
// Reserve. Draw makes room, uploads all vertices at once and then issues one indexed draw per run,
// with the scissor set to the run's clip. The vertex shader maps pixels to clip space: on a screen
// 800 wide, x = 200 becomes -0.5. All of it needs the GL context to be current.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;  // kind, round fill, width, height
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes are signed distances in pixels (negative inside), so every edge is smoothed over one
// pixel whatever the size; glyphs are the atlas's distance fields.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
uniform sampler2D uFont;
out vec4 fragColor;
float Cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }
void main() {
    int kind = int(vShape.x + 0.5);
    vec2 size = vShape.zw;
    vec2 p = (vUv - 0.5) * size;  // pixels from the centre
    float half_ = 0.5 * min(size.x, size.y);
    float alpha = 1.0;
    if (kind == 5) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.75, 1e-3);
        alpha = smoothstep(0.5 - w, 0.5 + w, d);
    } else if (kind == 1) {
        float r = 0.25 * min(size.x, size.y);
        vec2 q = abs(p) - (0.5 * size - r);
        alpha = Cover(length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r);
    } else if (kind == 2 || kind == 3) {
        float e = length(p / (0.5 * size));  // 1 on the edge of the ellipse in the quad
        float d = (e - 1.0) * half_;
        if (kind == 3) d = abs((e - 0.82) * half_) - 0.18 * half_;
        alpha = Cover(d);
    } else if (kind == 4) {
        float e = abs(p.x) / (0.5 * size.x) + abs(p.y) / (0.5 * size.y);
        alpha = Cover((e - 1.0) * half_ * 0.7071);
    }
    if (vShape.y < 1.0) {
        // Round fill: clockwise from straight up.
        float a = atan(p.x, p.y);
        if (a < 0.0) a += 6.28318530718;
        if (a > vShape.y * 6.28318530718) discard;
    }
    if (alpha <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

}  // namespace

// The vertex array remembers the index buffer bound here and, for each attribute, the array buffer
// bound when its pointer is set. Both buffers must therefore be bound first.
UiPass::UiPass(const FontAtlas& font)
    : program_(std::make_unique<GlProgram>("ui", kUiVertex, kUiFragment)) {
    screen_ = program_->Uniform("uScreen");
    font_ = program_->Uniform("uFont");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    constexpr GLsizei stride = sizeof(UiVertex);
    // One offset per shader location. The last attribute takes four floats from kind onwards, so
    // kind, radialFill, width and height must stay next to each other in UiVertex.
    const std::size_t offsets[4] = {offsetof(UiVertex, x), offsetof(UiVertex, u),
                                    offsetof(UiVertex, r), offsetof(UiVertex, kind)};
    const GLint sizes[4] = {2, 2, 4, 4};
    for (GLuint a = 0; a < 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              // NOLINTNEXTLINE(performance-no-int-to-ptr): GL's buffer offset
                              reinterpret_cast<const void*>(offsets[a]));
    }
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are tightly packed single bytes. With GL's default alignment of 4, a row 510 wide
    // would be read as 512 and the picture would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.texels().data());
    // There are no mipmaps, and the default minifying filter would need them. Linear filtering
    // also blends the glyph distances between texels, which keeps the edge at 0.5 smooth when
    // scaled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Runs before program_ is released by its own pointer, and needs the context still current.
UiPass::~UiPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertices_);
    glDeleteBuffers(1, &indices_);
    glDeleteTextures(1, &atlas_);
}

// The index buffer only grows: quad n is always vertices 4n … 4n + 3.
void UiPass::Reserve(std::size_t quads) {
    if (quads <= quadCapacity_) return;
    // Doubling keeps reallocations rare: from 256, a need for 300 gives 512, while a need for 2000
    // gives 2000.
    quadCapacity_ = std::max<std::size_t>(quads, quadCapacity_ * 2);
    quadCapacity_ = std::max<std::size_t>(quadCapacity_, 256);
    std::vector<GLuint> indices;
    indices.reserve(quadCapacity_ * 6);
    for (std::size_t q = 0; q < quadCapacity_; ++q) {
        const auto v = static_cast<GLuint>(q * 4);
        // Two triangles share the diagonal from the first corner to the third; quad 2 gives 8, 9,
        // 10 and 8, 10, 11.
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    // The index buffer binding belongs to the bound vertex array, so ours must be bound first or
    // another one would be changed.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    // Allocates without data and drops the old contents, which is fine because Draw uploads the
    // whole batch right afterwards. The buffer name stays, so the attribute pointers remain valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * 4 * sizeof(UiVertex)),
                 nullptr, GL_STREAM_DRAW);
}

void UiPass::Draw(const UiBatch& batch, int width, int height) {
    // Build drops runs without quads, so no runs means nothing to draw, and the GL state is left
    // alone.
    if (batch.runs().empty()) return;
    Reserve(batch.quadCount());
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(UiVertex)),
                    batch.vertices().data());
    glViewport(0, 0, width, height);
    // Later quads must cover earlier ones whatever depth the world left behind.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The picture stays opaque: UI blends its colour over the world but never its alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    program_->Use();
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glUniform1i(font_, 0);
    for (const UiBatch::Run& run : batch.runs()) {
        if (run.clipped) {
            // Edges are rounded, not sizes, so clips that share an edge still meet. From 10.4 to
            // 20.6 gives 10 to 21, a width of 11.
            const auto x = static_cast<GLint>(std::lround(run.clip.xMin()));
            const auto y = static_cast<GLint>(std::lround(run.clip.yMin()));
            const auto w = static_cast<GLsizei>(std::lround(run.clip.xMax())) - x;
            const auto h = static_cast<GLsizei>(std::lround(run.clip.yMax())) - y;
            // An empty clip shows nothing, and a negative size would be a GL error that leaves the
            // previous scissor in force.
            if (w <= 0 || h <= 0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
        } else {
            // The scissor may still be on from an earlier run, or from the last camera pass, which
            // does not turn it off.
            glDisable(GL_SCISSOR_TEST);
        }
        // The offset is in bytes: a run starting at quad 10 begins at index 60, byte 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                       // NOLINTNEXTLINE(performance-no-int-to-ptr): GL's index buffer offset
                       reinterpret_cast<const void*>(run.firstQuad * 6 * sizeof(GLuint)));
    }
    // A scissor left on would also limit later clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace hl
