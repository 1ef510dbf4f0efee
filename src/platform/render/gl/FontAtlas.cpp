// Baking the faces with stb_truetype's signed distance fields, packed in rows.
#include "platform/render/gl/FontAtlas.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace hl {
namespace {

// Turns two font files into one single-channel texture of glyph distance fields plus per-face
// lookup tables. The constructor first bakes the glyphs of both faces into a temporary list, then
// packs that list into rows, and then copies the fields and fills in the texture coordinates. That
// order matters because the coordinates depend on the atlas height, which is known only once the
// last row is placed. Afterwards text code reads the result through Find, which falls back to the
// face's missing-glyph box.
constexpr int kAtlasWidth = 1024;
constexpr int kPadding = 1;  // texels between glyphs, so filtering never bleeds across

std::vector<unsigned char> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the font " + file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One glyph's field before packing.
struct Baked {
    FontAtlas::Face* face;
    char32_t codePoint;
    bool missing;
    Glyph glyph;
    int w = 0, h = 0;
    std::vector<std::uint8_t> field;
    int x = 0, y = 0;  // in the atlas
};

}  // namespace

const std::vector<char32_t>& FontAtlas::Symbols() {
    static const std::vector<char32_t> symbols = {
        0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122,
        0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x221E, 0x25A0, 0x25B2, 0x25B6, 0x25BC,
        0x25C0, 0x25CF, 0x2605, 0x2606, 0x2630, 0x2665, 0x266A, 0x2713, 0x2714, 0x2715,
        0x2716, 0x2717, 0x2718, 0x23F8, 0x23F5, 0x26A0, 0x2699, 0x1F512};
    return symbols;
}

const Glyph& FontAtlas::Face::Find(char32_t codePoint) const {
    // An entry the constructor left untouched has neither advance nor box, which marks the code
    // point as absent. A space has an advance but no box, so it is still found.
    if (codePoint < 256)
        return latin[codePoint].advance > 0 || latin[codePoint].visible() ? latin[codePoint]
                                                                          : missing;
    const auto it = others.find(codePoint);
    return it == others.end() ? missing : it->second;
}

const FontAtlas& FontAtlas::Shared() {
    // A function-local static: the first call bakes, later calls return the same atlas. If the
    // constructor throws, the next call tries again.
    static const FontAtlas atlas(std::string(HEISTLINE_FONT_DIR) + "/DejaVuSans.ttf",
                                 std::string(HEISTLINE_FONT_DIR) + "/DejaVuSans-Bold.ttf");
    return atlas;
}

FontAtlas::FontAtlas(const std::string& regularFile, const std::string& boldFile) {
    std::vector<Baked> baked;
    const std::string files[2] = {regularFile, boldFile};
    Face* faces[2] = {&regular_, &bold_};
    for (int f = 0; f < 2; ++f) {
        // The font info set up below points into these bytes, so they must stay alive until the
        // last glyph of this face is baked.
        const std::vector<unsigned char> data = ReadFile(files[f]);
        stbtt_fontinfo info;
        if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
            throw std::runtime_error("not a font stb_truetype can read: " + files[f]);
        // One em becomes kBakeSize pixels, so a reader scales baked measures to a text size by
        // dividing that size by kBakeSize.
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, kBakeSize);
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        faces[f]->ascent = static_cast<float>(ascent) * scale;
        faces[f]->descent = static_cast<float>(descent) * scale;
        faces[f]->lineGap = static_cast<float>(lineGap) * scale;

        auto bake = [&](char32_t codePoint, int glyphIndex, bool missing) {
            Baked b{faces[f], codePoint, missing, {}, 0, 0, {}, 0, 0};
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyphIndex, &advance, &bearing);
            b.glyph.advance = static_cast<float>(advance) * scale;
            int xoff = 0, yoff = 0;
            // 128 marks the edge and each pixel of distance changes the value by 128 / 5 = 25.6,
            // so the field falls to 0 five pixels outside. A glyph without an outline, such as a
            // space, gives null and keeps only its advance.
            unsigned char* field = stbtt_GetGlyphSDF(&info, scale, glyphIndex, kSpread, 128,
                                                     128.0f / kSpread, &b.w, &b.h, &xoff, &yoff);
            if (field) {
                b.field.assign(field, field + static_cast<std::size_t>(b.w) * b.h);
                stbtt_FreeSDF(field, nullptr);
                b.glyph.left = static_cast<float>(xoff);
                b.glyph.right = static_cast<float>(xoff + b.w);
                // stb_truetype measures offsets downwards from the baseline, the quad upwards,
                // hence the sign change: yoff -30 with h 40 gives top 30 and bottom -10.
                b.glyph.top = static_cast<float>(-yoff);
                b.glyph.bottom = static_cast<float>(-yoff - b.h);
            }
            baked.push_back(std::move(b));
        };
        // Glyph 0 is the font's own missing-glyph box in TrueType.
        bake(0, 0, true);
        for (char32_t c = 32; c < 256; ++c) {
            // Control characters are not baked, so Find gives the missing glyph for them.
            if (c >= 127 && c < 160) continue;
            if (const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(c))) bake(c, g, false);
        }
        for (char32_t c : Symbols())
            if (const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(c))) bake(c, g, false);
    }

    // Rows of glyphs, tallest first, so the rows waste little.
    std::vector<Baked*> byHeight;
    byHeight.reserve(baked.size());
    // Pointers into baked are taken only now that it has stopped growing; an earlier push_back
    // could have moved its elements.
    for (Baked& b : baked) byHeight.push_back(&b);
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [](const Baked* a, const Baked* b) { return a->h > b->h; });
    int x = kPadding, y = kPadding, rowHeight = 0;
    for (Baked* b : byHeight) {
        if (b->field.empty()) continue;
        // The right-hand padding counts too: at x 1000 a glyph 24 wide needs 1025 texels and
        // starts a new row.
        if (x + b->w + kPadding > kAtlasWidth) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        b->x = x;
        b->y = y;
        x += b->w + kPadding;
        rowHeight = std::max(rowHeight, b->h);
    }
    width_ = kAtlasWidth;
    // Doubles from 64 until the last row and its padding fit: rows ending at 150 need 151, giving
    // 256.
    height_ = 64;
    while (height_ < y + rowHeight + kPadding) height_ *= 2;
    // Zero means far outside a glyph, so the padding and unused space draw nothing.
    texels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    for (Baked& b : baked) {
        if (!b.field.empty()) {
            for (int row = 0; row < b.h; ++row)
                std::memcpy(&texels_[static_cast<std::size_t>(b.y + row) * width_ + b.x],
                            &b.field[static_cast<std::size_t>(row) * b.w],
                            static_cast<std::size_t>(b.w));
            b.glyph.u0 = static_cast<float>(b.x) / static_cast<float>(width_);
            b.glyph.u1 = static_cast<float>(b.x + b.w) / static_cast<float>(width_);
            // v0 belongs to the glyph's top edge, because the field's first row is its top and is
            // copied to row b.y.
            b.glyph.v0 = static_cast<float>(b.y) / static_cast<float>(height_);
            b.glyph.v1 = static_cast<float>(b.y + b.h) / static_cast<float>(height_);
        }
        if (b.missing)
            b.face->missing = b.glyph;
        else if (b.codePoint < 256)
            b.face->latin[b.codePoint] = b.glyph;
        else
            b.face->others[b.codePoint] = b.glyph;
    }
}

}  // namespace hl
