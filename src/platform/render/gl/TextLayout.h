// Text set in a rectangle: UTF-8 decoded, broken into lines at the rectangle's width (at spaces,
// or inside a word too long for a line), each line aligned, the block placed by the anchor.
// The quads come out in screen pixels, y up, ready for the UI pass.
#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Rect.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/ui/Text.h"

namespace hl {

struct GlyphQuad {
    Rect rect;  // pixels, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class TextLayout {
public:
    struct Style {
        double pixelSize = 32;  // pixels per em
        TextAnchor alignment = TextAnchor::middleCenter;
        bool wrap = true;
    };

    // Appends the quads of `text` laid in `rect`. Keeps its scratch space between calls, so a
    // steady stream of texts allocates nothing.
    void Lay(const FontAtlas::Face& face, std::string_view text, const Rect& rect,
             const Style& style, std::vector<GlyphQuad>& out);

    // The lines of the last Lay, as [first, end) code point ranges of its text, and their widths.
    struct Line {
        std::size_t first = 0, end = 0;
        double width = 0;
    };
    [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }

    // U+FFFD stands in for each malformed byte sequence.
    static void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);

private:
    std::vector<char32_t> codePoints_;
    std::vector<Line> lines_;
};

}  // namespace hl
