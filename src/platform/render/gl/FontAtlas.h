// The UI's two faces (DejaVu Sans and its bold) baked once per process into one atlas of signed
// distance fields, so text stays sharp at any size: Latin-1 and the symbols the game's texts
// use, each glyph with its box, atlas coordinates and advance.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace hl {

struct Glyph {
    // The quad about the pen on the baseline, in baked pixels, y up.
    float left = 0, bottom = 0, right = 0, top = 0;
    // Atlas coordinates; v grows down the atlas's rows.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    [[nodiscard]] bool visible() const { return right > left; }
};

class FontAtlas {
public:
    static constexpr int kBakeSize = 40;  // pixels per em of the baked glyphs
    static constexpr int kSpread = 5;     // pixels of distance the field covers beyond an edge

    struct Face {
        float ascent = 0, descent = 0, lineGap = 0;  // baked pixels; descent is negative
        // A code point the font has no glyph for shows its missing-glyph box.
        [[nodiscard]] const Glyph& Find(char32_t codePoint) const;

        Glyph latin[256];
        std::unordered_map<char32_t, Glyph> others;
        Glyph missing;
    };

    // Baked on first use from HEISTLINE_FONT_DIR; throws std::runtime_error when a font file
    // cannot be read.
    [[nodiscard]] static const FontAtlas& Shared();
    // Bakes from the given font files.
    FontAtlas(const std::string& regularFile, const std::string& boldFile);

    [[nodiscard]] const Face& face(bool bold) const { return bold ? bold_ : regular_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // One byte per texel, rows from the top: 128 on a glyph's edge, more inside.
    [[nodiscard]] const std::vector<std::uint8_t>& texels() const { return texels_; }

    // The code points baked beyond Latin-1.
    static const std::vector<char32_t>& Symbols();

private:
    Face regular_;
    Face bold_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> texels_;
};

}  // namespace hl
