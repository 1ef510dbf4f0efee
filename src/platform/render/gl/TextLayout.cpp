// Breaking and placing lines of text.
#include "platform/render/gl/TextLayout.h"

#include <cmath>

namespace hl {
namespace {

// Turns UTF-8 text into positioned glyph quads inside a rectangle. Lay decodes the text to code
// points, splits them into lines, then places each line by the anchor and adds one quad per
// visible glyph to the caller's list, which it does not clear. The code points and lines sit in
// members that each call refills, so their contents hold only for the latest call. Measures come
// from the baked face and are scaled to the wanted pixel size.
constexpr char32_t kReplacement = 0xFFFD;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0;
}

// Where a line starts horizontally and where the first baseline sits, for the anchor.
int Column(TextAnchor a) {
    // The anchors count along the rows, three to a row: value 5 is column 2 and row 1, the middle
    // right.
    return static_cast<int>(a) % 3;  // 0 left, 1 centre, 2 right
}
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;  // 0 upper, 1 middle, 2 lower
}

}  // namespace

void TextLayout::DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07;
        } else {
            // A bad byte gives one replacement character and decoding resumes at the very next
            // byte, so one error does not swallow the valid text after it.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Checked before the loop so that a sequence cut off at the end of the text is not read
        // past it.
        bool ok = i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro
            // sign.
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // kLeast is the smallest value that needs this many extra bytes. C0 80 decodes to 0, below
        // 0x80, and is refused.
        if (!ok || c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

void TextLayout::Lay(const FontAtlas::Face& face, std::string_view text, const Rect& rect,
                     const Style& style, std::vector<GlyphQuad>& out) {
    DecodeUtf8(text, codePoints_);
    lines_.clear();
    const double scale = style.pixelSize / FontAtlas::kBakeSize;
    // Without wrapping no width is too great, so only newlines break lines.
    const double maxWidth = style.wrap ? rect.width : INFINITY;
    auto advance = [&](char32_t c) { return face.Find(c).advance * scale; };

    // Lines: a break at the last space that still fits, or before the glyph that does not.
    Line line;
    std::size_t lastSpace = SIZE_MAX;
    double width = 0;  // of the line so far, trailing spaces included
    // Trailing spaces are left out, so they do not shift centred or right-aligned lines.
    auto widthOf = [&](std::size_t first, std::size_t end) {
        while (end > first && IsSpace(codePoints_[end - 1])) --end;
        double w = 0;
        for (std::size_t i = first; i < end; ++i) w += advance(codePoints_[i]);
        return w;
    };
    auto finish = [&](std::size_t end, std::size_t next) {
        lines_.push_back({line.first, end, widthOf(line.first, end)});
        line.first = next;
        lastSpace = SIZE_MAX;
        width = 0;
    };
    for (std::size_t i = 0; i < codePoints_.size(); ++i) {
        const char32_t c = codePoints_[i];
        if (c == U'\n') {
            finish(i, i + 1);
            continue;
        }
        if (c == U'\r') continue;
        const double w = advance(c);
        // A space does not start a new line, it may hang over the edge. The last test keeps at
        // least one code point on a line, however narrow the rectangle.
        if (!IsSpace(c) && width + w > maxWidth && i > line.first) {
            if (lastSpace != SIZE_MAX) {
                finish(lastSpace, lastSpace + 1);
                // The word begun after the space moves to the new line, so its width is counted
                // again. With glyphs 10 wide and room for 50, "aaa bbb" breaks at the second b and
                // the new line starts with width 10.
                for (std::size_t k = line.first; k < i; ++k) width += advance(codePoints_[k]);
            } else {
                finish(i, i);
            }
        }
        if (IsSpace(c)) lastSpace = i;
        width += w;
    }
    // Runs for empty text too, so there is at least one line and the size minus one below cannot
    // wrap around.
    finish(codePoints_.size(), codePoints_.size());

    const double lineHeight = (face.ascent - face.descent + face.lineGap) * scale;
    // The gap counts only between lines. Descent is negative, so subtracting it adds: ascent 30,
    // descent -10, gap 5 and three lines give 2 * 45 + 40 = 130.
    const double block =
        static_cast<double>(lines_.size() - 1) * lineHeight + (face.ascent - face.descent) * scale;
    double top = rect.yMax();
    // y grows upwards: a block 130 tall in a rectangle 200 tall at y 0 has its top at 165, leaving
    // 35 above and below.
    if (Row(style.alignment) == 1) top = rect.y + (rect.height + block) / 2;
    if (Row(style.alignment) == 2) top = rect.y + block;
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        const Line& l = lines_[n];
        double x = rect.x;
        if (Column(style.alignment) == 1) x = rect.x + (rect.width - l.width) / 2;
        if (Column(style.alignment) == 2) x = rect.xMax() - l.width;
        // Whole pixels for the pen's start and the baseline keep small text crisp.
        x = std::round(x);
        const double baseline =
            std::round(top - face.ascent * scale - static_cast<double>(n) * lineHeight);
        for (std::size_t i = l.first; i < l.end; ++i) {
            const char32_t c = codePoints_[i];
            if (c == U'\r') continue;
            const Glyph& g = face.Find(c);
            if (g.visible())
                out.push_back({{x + g.left * scale, baseline + g.bottom * scale,
                                (g.right - g.left) * scale, (g.top - g.bottom) * scale},
                               g.u0,
                               g.v0,
                               g.u1,
                               g.v1});
            // The pen moves on for invisible glyphs as well, which is what makes a space take up
            // room.
            x += g.advance * scale;
        }
    }
}

}  // namespace hl
