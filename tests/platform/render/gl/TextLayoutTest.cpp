// Text layout without GL: UTF-8 decoding, line breaks at spaces and inside words too long for a
// line, explicit line ends, and where each anchor puts the lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/gl/TextLayout.h"

namespace hl {
namespace {

// Byte strings go through the decoder one at a time, and short texts are laid out with a face of
// the shared font atlas. The layout tests build their widths from that face's own advances, so the
// expected breaks don't depend on the font's metrics. Lines come back as ranges that leave out
// their end, and the helpers empty the shared quad list before each layout, so it holds only the
// latest text's glyphs.
struct DecodeCase {
    const char* text;
    std::vector<char32_t> codePoints;
};

class Utf8Test : public ::testing::TestWithParam<DecodeCase> {};

// A malformed sequence costs one U+FFFD per rejected byte, so the three bytes of a surrogate give
// three, and decoding picks up again at the next good byte.
TEST_P(Utf8Test, DecodesToCodePoints) {
    std::vector<char32_t> out;
    TextLayout::DecodeUtf8(GetParam().text, out);
    EXPECT_EQ(out, GetParam().codePoints) << GetParam().text;
}

// The last case is split into two literals because a hex escape takes in every hex digit after it,
// and "a" is one.
INSTANTIATE_TEST_SUITE_P(TextLayout, Utf8Test,
                         ::testing::Values(DecodeCase{"Ab", {U'A', U'b'}},
                                           DecodeCase{"caf\xC3\xA9", {U'c', U'a', U'f', 0xE9}},
                                           DecodeCase{"\xE2\x80\xA6%", {0x2026, U'%'}},
                                           DecodeCase{"\xF0\x9F\x94\x92", {0x1F512}},
                                           DecodeCase{"a\xC3", {U'a', 0xFFFD}},       // cut short
                                           DecodeCase{"\xC0\xAF", {0xFFFD, 0xFFFD}},  // overlong
                                           DecodeCase{"\xED\xA0\x80",
                                                      {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
                                           DecodeCase{"\xFF"
                                                      "a",
                                                      {0xFFFD, U'a'}}));

class TextLayoutTest : public ::testing::Test {
protected:
    // At the baked size a glyph's advance is its baked advance.
    static constexpr double kSize = FontAtlas::kBakeSize;

    [[nodiscard]] double Advance(char32_t c) const { return face.Find(c).advance; }
    // The ranges are positions in the text. The texts passed here are ASCII, so bytes and code
    // points count the same.
    std::vector<std::pair<std::size_t, std::size_t>> Lines(std::string_view text, double width,
                                                           bool wrap = true) {
        quads.clear();
        layout.Lay(face, text, {0, 0, width, 400}, {kSize, TextAnchor::upperLeft, wrap}, quads);
        std::vector<std::pair<std::size_t, std::size_t>> out;
        for (const TextLayout::Line& l : layout.lines()) out.emplace_back(l.first, l.end);
        return out;
    }

    const FontAtlas::Face& face = FontAtlas::Shared().face(false);
    TextLayout layout;
    std::vector<GlyphQuad> quads;
};

using LineList = std::vector<std::pair<std::size_t, std::size_t>>;

TEST_F(TextLayoutTest, LinesBreakAtTheLastSpaceThatFits) {
    // The width of "aa aa". Half a unit more or less keeps the comparison clear of rounding.
    const double twoWords = 4 * Advance(U'a') + Advance(U' ');
    // The space at 5 belongs to neither line: the first ends before it and the next starts at 6.
    EXPECT_EQ(Lines("aa aa aa", twoWords + 0.5), (LineList{{0, 5}, {6, 8}}));
    EXPECT_EQ(Lines("aa aa aa", twoWords - 0.5), (LineList{{0, 2}, {3, 5}, {6, 8}}));
    EXPECT_EQ(Lines("aa aa aa", twoWords - 0.5, false), (LineList{{0, 8}}));
    // Each line's width leaves out the space it broke at.
    Lines("aa aa aa", twoWords + 0.5);
    EXPECT_DOUBLE_EQ(layout.lines()[0].width, twoWords);
}

TEST_F(TextLayoutTest, AWordTooLongForALineBreaksInsideItAndLineEndsAlwaysBreak) {
    // With no space to drop, the second line starts at 3, exactly where the first ended.
    EXPECT_EQ(Lines("aaaaaa", 3 * Advance(U'a') + 0.5), (LineList{{0, 3}, {3, 6}}));
    EXPECT_EQ(Lines("a\nb", 1000, false), (LineList{{0, 1}, {2, 3}}));
    // Empty text still makes one line, from 0 to 0, but no quads.
    EXPECT_EQ(Lines("", 1000), (LineList{{0, 0}}));
    EXPECT_TRUE(quads.empty());
}

TEST_F(TextLayoutTest, AnchorsPlaceTheBlockAndEachLine) {
    const Rect rect{100, 50, 300, 200};
    // The union of the glyph rects. The extremes start inverted, so the first quad replaces them
    // all.
    auto bounds = [&](TextAnchor anchor) {
        quads.clear();
        layout.Lay(face, "Heist", rect, {kSize, anchor, true}, quads);
        Rect b{1e9, 1e9, 0, 0};
        double x1 = -1e9, y1 = -1e9;
        for (const GlyphQuad& q : quads) {
            b.x = std::min(b.x, q.rect.x), b.y = std::min(b.y, q.rect.y);
            x1 = std::max(x1, q.rect.xMax()), y1 = std::max(y1, q.rect.yMax());
        }
        return Rect{b.x, b.y, x1 - b.x, y1 - b.y};
    };
    const Rect upperLeft = bounds(TextAnchor::upperLeft);
    const Rect middle = bounds(TextAnchor::middleCenter);
    const Rect lowerRight = bounds(TextAnchor::lowerRight);
    ASSERT_EQ(quads.size(), 5u);
    // The ink sits within the spread of the field around the glyphs' own boxes.
    const double pad = FontAtlas::kSpread + 1;
    EXPECT_NEAR(upperLeft.x, rect.x, pad);
    // y grows upward, so the top is yMax, here 250. Ink may start below the ascent, hence a
    // tolerance of a line's height.
    EXPECT_NEAR(upperLeft.yMax(), rect.yMax(), face.ascent - face.descent);
    EXPECT_LE(upperLeft.yMax(), rect.yMax() + pad);
    EXPECT_NEAR(middle.center().x, rect.center().x, 2);
    EXPECT_NEAR(middle.center().y, rect.center().y, 0.25 * kSize);
    EXPECT_NEAR(lowerRight.xMax(), rect.xMax(), pad);
    EXPECT_GE(lowerRight.y, rect.y - pad);
    // The anchor moves the ink but doesn't change its width.
    EXPECT_NEAR(lowerRight.width, upperLeft.width, 1e-9);
}

TEST_F(TextLayoutTest, TheSymbolsOfTheGamesTextsHaveGlyphs) {
    // Find answers an absent character with face.missing itself, so comparing addresses is enough.
    for (char32_t c :
         {U'%', U'$', U'\u00e9', U'\u00d7', U'\u2026', U'\u2014', U'\u20ac', U'\u2605'})
        EXPECT_NE(&face.Find(c), &face.missing) << static_cast<std::uint32_t>(c);
    EXPECT_EQ(&face.Find(0x4E2D), &face.missing);  // no CJK in the font
}

}  // namespace
}  // namespace hl
