// The laid-out UI as quads for one draw: images in their sprite's shape, tinted and filled,
// slider tracks, sprite captions and text glyphs, in the layout's order. Quads under one clip
// rectangle form a run, so a scroll view's content is cut with one scissor per run. World-space
// canvases are projected to the screen through the main camera.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/gl/TextLayout.h"
#include "platform/ui/UiLayout.h"

namespace hl {

class FontAtlas;

// What the UI fragment shader draws on a quad.
enum class UiQuadKind { rect, roundedRect, circle, ring, diamond, glyph };

struct UiVertex {
    float x, y;  // screen pixels, y up
    float u, v;  // across the shape (0…1 from the bottom left) or into the font atlas
    float r, g, b, a;
    float kind;           // a UiQuadKind
    float radialFill;     // the share of the round fill from the top, clockwise; 1 shows it all
    float width, height;  // of the whole shape in pixels, for its edges
};

class UiBatch {
public:
    static constexpr int kVerticesPerQuad = 4;

    struct Run {
        std::size_t firstQuad = 0;
        std::size_t quadCount = 0;
        bool clipped = false;
        Rect clip;  // pixels from the bottom left
    };

    // `mainView` shows the world-space canvases; without one they are left out.
    void Build(const std::vector<UiElement>& elements, const CameraView* mainView,
               const FontAtlas& font);

    [[nodiscard]] const std::vector<UiVertex>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<Run>& runs() const { return runs_; }
    [[nodiscard]] std::size_t quadCount() const { return vertices_.size() / kVerticesPerQuad; }

private:
    void Quad(const Rect& rect, float u0, float v0, float u1, float v1, const Color& color,
              UiQuadKind kind, float radialFill, const Rect& whole);
    void StartRun(bool clipped, const Rect& clip);
    void Caption(const std::string& text, const Rect& rect, const Color& color,
                 const FontAtlas& font);

    // A text as last laid, with what it was laid from. The texts are kept from one build to the
    // next by their place in the order of laying, so a text that says the same in the same
    // rectangle is not laid again.
    struct LaidText {
        const FontAtlas::Face* face = nullptr;
        std::string text;
        Rect rect;
        TextLayout::Style style;
        bool fit = false;  // a caption, made smaller where it would not fit
        std::vector<GlyphQuad> glyphs;
    };
    const LaidText& Laid(const FontAtlas::Face& face, std::string_view text, const Rect& rect,
                         const TextLayout::Style& style, bool fit);
    void Glyphs(const std::vector<GlyphQuad>& glyphs, const Color& color);

    std::vector<UiVertex> vertices_;
    std::vector<Run> runs_;
    TextLayout layout_;
    std::vector<LaidText> laid_;
    std::size_t nextLaid_ = 0;
};

}  // namespace hl
