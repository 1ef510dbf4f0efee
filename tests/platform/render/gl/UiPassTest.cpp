// The UI as drawn: images in their sprite's shape and colour, fills by method, slider tracks,
// faded groups, button tints, scroll view clips, text set by its alignment and wrapping, sprite
// captions, canvas order and world-space canvases seen through the main camera.
#include <gtest/gtest.h>

#include "platform/render/gl/OffscreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

using test::ExpectColor;

// Ink() tells drawn pixels from this grey by their red alone, so a colour whose red lies within
// 0.15 of 0.1 does not count as ink. A pure blue, for instance, is 0.1 away and goes uncounted.
const Color kBackground{0.1, 0.1, 0.1, 1};

// A canvas whose reference resolution is the picture's, so one unit is one pixel.
class UiPassTest : public test::OffscreenTest {
protected:
    // The camera stands 10 units in front of the origin, which the world-space tests rely on for
    // their distances. It clears to kBackground so that a pixel no UI covers compares equal to
    // that constant.
    void SetUp() override {
        test::OffscreenTest::SetUp();
        Camera& camera = AddCamera("Cam", {0, 0, -10});
        camera.clearFlags = CameraClearFlags::solidColor;
        camera.backgroundColor = kBackground;
        canvas = &Create("Canvas").AddComponent<Canvas>();
        canvas->referenceResolution = {kWidth, kHeight};
    }
    // A rectangle from its bottom-left corner, in pixels from the picture's bottom left.
    GameObject& Ui(const std::string& name, double x, double y, double w, double h,
                   GameObject* parent = nullptr) {
        // With a parent given, x and y count from the parent's bottom-left corner instead of the
        // picture's.
        GameObject& o = Create(name, parent ? parent : &canvas->gameObject());
        RectTransform& rt = o.AddComponent<RectTransform>();
        // Both anchors on one point make sizeDelta the size itself rather than a difference to the
        // parent's, and the zero pivot makes anchoredPosition the bottom-left corner. So (20, 10,
        // 60, 40) covers x 20 to 80 and y 10 to 50.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {w, h};
        return o;
    }
    Image& AddImage(GameObject& o, const Color& color, SpriteShape shape = SpriteShape::rect,
                    const std::string& caption = "") {
        Image& image = o.AddComponent<Image>();
        image.color = color;
        // A plain rectangle without a caption gets no sprite at all, so such tests also cover an
        // image drawn from its colour alone.
        if (shape != SpriteShape::rect || !caption.empty()) {
            Sprite sprite;
            sprite.name = o.name() + "Sprite";
            sprite.shape = shape;
            sprite.text = caption;
            // Captions are white whatever the image's colour, which lets a test tell glyph pixels
            // from the shape below them.
            sprite.textColor = Color::white;
            // The image is given the sprite that AddSprite returns, not the local one, which ends
            // with this block.
            image.sprite = &engine.assets().AddSprite(sprite);
        }
        return image;
    }
    // The colour at a pixel counted from the picture's bottom left, as the UI counts.
    static Color Px(const Picture& p, double x, double y) {
        // Picture rows count down from the top, so y is mirrored: in a picture 90 pixels high, row
        // 11 from the bottom is row 90 - 11 - 1 = 78 from the top. Without the -1, row 0 would
        // fall just outside the picture.
        return p.MeanColor({x, p.height - y - 1, 1, 1});
    }
    // Pixels in a rectangle (from the bottom left) that differ from the background.
    static int Ink(const Picture& p, double x, double y, double w, double h) {
        // The start is cut down to a whole pixel while the end keeps its fraction: y 27.5 with h
        // 35 visits rows 27 to 62.
        int ink = 0;
        for (int py = static_cast<int>(y); py < y + h; ++py)
            for (int px = static_cast<int>(x); px < x + w; ++px) {
                const Color c = Px(p, px, py);
                // Only red is compared, and the margin of 0.15 leaves out the faintest edge pixels
                // of a smoothed shape or glyph.
                ink += std::abs(c.r - kBackground.r) > 0.15;
            }
        return ink;
    }

    // Set by SetUp() and the parent Ui() falls back on. It points at a component of the Canvas
    // object and does not own it.
    Canvas* canvas = nullptr;
};

TEST_F(UiPassTest, AnImageIsARectangleOfItsColourTimesItsSprites) {
    // The panel fills columns 20 to 79 and rows 10 to 49, so the samples below sit one pixel
    // inside two opposite corners and just outside the left and top edges.
    Image& image = AddImage(Ui("Panel", 20, 10, 60, 40), {1, 0.5, 0.25, 1});
    const Picture p = Shot();
    ExpectColor(Px(p, 21, 11), {1, 0.5, 0.25, 1}, 0.01, "inside, near its corner");
    ExpectColor(Px(p, 78, 48), {1, 0.5, 0.25, 1}, 0.01, "inside, near the opposite corner");
    ExpectColor(Px(p, 19, 11), kBackground, 0.01, "left of it");
    ExpectColor(Px(p, 50, 51), kBackground, 0.01, "above it");
    // The sprite's colour multiplies the image's channel by channel: {1, 0.5, 0.25} times {0.5, 1,
    // 1} gives {0.5, 0.5, 0.25}.
    Sprite tinted{"Tinted", SpriteShape::rect, {0.5, 1, 1, 1}, "", Color::black};
    image.sprite = &engine.assets().AddSprite(tinted);
    ExpectColor(Px(Shot(), 50, 30), {0.5, 0.5, 0.25, 1}, 0.01, "tinted by the sprite");
}

TEST_F(UiPassTest, SpriteShapesAreDrawnInsideTheirRectangle) {
    // The three samples together separate the kinds: only the plain rectangle reaches its corner
    // and only the ring is empty in the middle.
    const struct {
        SpriteShape shape;
        bool centre, corner, nearEdgeMiddle;  // filled at the centre, at a corner, 3 px in from the
                                              // top edge's middle
    } cases[] = {{SpriteShape::rect, true, true, true},
                 {SpriteShape::roundedRect, true, false, true},
                 {SpriteShape::circle, true, false, true},
                 {SpriteShape::ring, false, false, true},
                 {SpriteShape::diamond, true, false, true}};
    for (const auto& c : cases) {
        // The square covers columns 40 to 109 and rows 10 to 79, which puts its centre at (75, 45)
        // and its top row at 79.
        GameObject& o = Ui("Shape", 40, 10, 70, 70);
        AddImage(o, Color::white, c.shape);
        const Picture p = Shot();
        const std::string name = "shape " + std::to_string(static_cast<int>(c.shape));
        EXPECT_EQ(Px(p, 75, 45).r > 0.5, c.centre) << name << " centre";
        EXPECT_EQ(Px(p, 41, 11).r > 0.5, c.corner) << name << " corner";
        EXPECT_EQ(Px(p, 75, 76).r > 0.5, c.nearEdgeMiddle) << name << " edge";
        Destroy(&o);
        // Destruction waits for the end of a frame. Without this one the old shape could still be
        // there for the next picture, and a circle left behind would fill the ring's hollow
        // centre.
        Frames(1);
    }
}

TEST_F(UiPassTest, FillAmountShowsPartOfTheImageByItsMethod) {
    Image& image = AddImage(Ui("Bar", 40, 10, 80, 60), Color::white);
    image.SetFillAmount(0.25);
    // The bar covers x 40 to 120 and y 10 to 70. A quarter of it is x 40 to 60 when horizontal, so
    // 45 is filled and 65 is not, and y 10 to 25 when vertical, so 15 is filled and 35 is not. The
    // radial quarter is the upper right one, clockwise from the top: (90, 60) lies in it, while
    // (70, 60) and (90, 20) do not.
    const struct {
        FillMethod method;
        double x, y;
        bool filled;
    } cases[] = {
        {FillMethod::horizontal, 45, 40, true}, {FillMethod::horizontal, 65, 40, false},
        {FillMethod::vertical, 80, 15, true},   {FillMethod::vertical, 80, 35, false},
        {FillMethod::radial360, 90, 60, true},  {FillMethod::radial360, 70, 60, false},
        {FillMethod::radial360, 90, 20, false},
    };
    for (const auto& c : cases) {
        image.fillMethod = c.method;
        EXPECT_EQ(Px(Shot(), c.x, c.y).r > 0.5, c.filled)
            << "method " << static_cast<int>(c.method) << " at " << c.x << "," << c.y;
    }
    // The loop leaves the method at radial360, so this checks that an empty sweep draws nothing,
    // not even a thin line.
    image.SetFillAmount(0);
    EXPECT_EQ(Ink(Shot(), 40, 10, 80, 60), 0) << "nothing shows of an empty fill";
}

TEST_F(UiPassTest, ASliderIsATrackFilledToItsValue) {
    GameObject& o = Ui("Loading", 20, 40, 100, 10);
    Slider& slider = o.AddComponent<Slider>();
    slider.backgroundColor = {0, 0, 1, 1};
    slider.fillColor = {1, 1, 0, 1};
    // The track runs from x 20 to 120, so 0.3 of it ends at x 50: the sample at 25 is filled and
    // the one at 60 is bare track.
    slider.SetValue(0.3);
    const Picture p = Shot();
    ExpectColor(Px(p, 25, 45), slider.fillColor, 0.01, "filled");
    ExpectColor(Px(p, 60, 45), slider.backgroundColor, 0.01, "the rest of the track");
}

TEST_F(UiPassTest, GroupsFadeButtonsTintAndScrollViewsClip) {
    GameObject& faded = Ui("Faded", 0, 0, 40, 40);
    // The group's own object has no image, so the fade has to reach the child: white at half alpha
    // over 0.1 gives 0.55.
    faded.AddComponent<CanvasGroup>().alpha = 0.5;
    AddImage(Ui("Inside", 0, 0, 40, 40, &faded), Color::white);

    GameObject& button = Ui("Button", 50, 0, 40, 40);
    AddImage(button, {1, 1, 1, 1});
    Button& b = button.AddComponent<Button>();
    // The tint multiplies the image's colour, and as the image is white the pixel shows
    // pressedColor itself.
    b.colors.pressedColor = {0.5, 0.25, 1, 1};
    // The pressed state is set directly on the button, so the test needs no pointer input.
    b.pointer.pressed = true;

    GameObject& view = Ui("View", 100, 10, 50, 20);
    ScrollView& scroll = view.AddComponent<ScrollView>();
    // The content is 80 high in a view only 20 high. Placed at the view's bottom it would reach up
    // to y 90, so the sample at y 40 is background only because the view, which ends at y 30,
    // clips it.
    GameObject& content = Ui("Content", 0, 0, 50, 80, &view);
    scroll.content = Ref<GameObject>(&content);
    AddImage(content, {0, 1, 0, 1});

    const Picture p = Shot();
    ExpectColor(Px(p, 20, 20), Color::Lerp(kBackground, Color::white, 0.5), 0.02, "half faded");
    ExpectColor(Px(p, 70, 20), {0.5, 0.25, 1, 1}, 0.01, "pressed tint");
    ExpectColor(Px(p, 120, 20), {0, 1, 0, 1}, 0.01, "content inside the view");
    ExpectColor(Px(p, 120, 40), kBackground, 0.01, "content above the view is clipped");
    ExpectColor(Px(p, 120, 5), kBackground, 0.01, "content below the view is clipped");
}

TEST_F(UiPassTest, TextIsSetByItsAlignmentAndWrapsAtItsWidth) {
    GameObject& box = Ui("Box", 10, 10, 140, 70);
    Text& text = box.AddComponent<Text>();
    text.SetText("Hi");
    text.fontSize = 16;
    // The box covers x 10 to 150 and y 10 to 80, and each area is half its width and height, 70 by
    // 35. The last one starts at (45, 27.5) so that it is centred on the box's middle, (80, 45).
    const struct {
        TextAnchor anchor;
        double x, y;  // the quarter of the box the ink must lie in (its bottom-left corner)
    } cases[] = {{TextAnchor::upperLeft, 10, 45},
                 {TextAnchor::lowerRight, 80, 10},
                 {TextAnchor::middleCenter, 45, 27.5}};
    for (const auto& c : cases) {
        text.alignment = c.anchor;
        const Picture p = Shot();
        const int all = Ink(p, 0, 0, kWidth, kHeight);
        // The lower bound matters: without it a text that drew nothing would pass the next check
        // with 0 equal to 0.
        EXPECT_GT(all, 20) << "anchor " << static_cast<int>(c.anchor);
        // Equal counts mean that no ink lies outside the expected area, wherever in the picture it
        // might be.
        EXPECT_EQ(Ink(p, c.x, c.y, 70, 35), all) << "anchor " << static_cast<int>(c.anchor);
    }
    // Too long for one line: wrapped, the ink spans several lines' height but never the width.
    text.alignment = TextAnchor::upperLeft;
    text.SetText("one two three four five six seven eight nine ten");
    Picture p = Shot();
    // The area ends at y 50, well below the first line at the top of the box, so ink here can only
    // come from wrapped lines.
    EXPECT_GT(Ink(p, 10, 10, 140, 40), 0) << "a lower line";
    EXPECT_EQ(Ink(p, 150, 0, 10, kHeight), 0) << "nothing past the box";
    text.wrap = false;
    p = Shot();
    EXPECT_EQ(Ink(p, 10, 10, 140, 40), 0) << "one line when not wrapping";
    // The strip from x 150 to 160 starts where the box ends. Its ink shows that an unwrapped line
    // runs on past the box instead of being cut off there.
    EXPECT_GT(Ink(p, 150, 60, 10, 30), 0) << "running past the box";
}

TEST_F(UiPassTest, BoldTextHasMoreInkAndFadedTextLess) {
    Text& text = Ui("Label", 10, 10, 140, 70).AddComponent<Text>();
    text.SetText("HEIST 42%");
    text.fontSize = 20;
    const int regular = Ink(Shot(), 0, 0, kWidth, kHeight);
    text.bold = true;
    const int bold = Ink(Shot(), 0, 0, kWidth, kHeight);
    // The margin asks for clearly heavier strokes: with 100 regular pixels, 110 bold ones would
    // still fail.
    EXPECT_GT(bold, regular * 1.15);
    text.color = {1, 1, 1, 0};
    EXPECT_EQ(Ink(Shot(), 0, 0, kWidth, kHeight), 0);
}

TEST_F(UiPassTest, ASpriteCaptionIsDrawnOverItsShapeInItsColour) {
    Image& icon = AddImage(Ui("Icon", 50, 15, 60, 60), {0, 0, 0.6, 1}, SpriteShape::circle, "$");
    const Picture p = Shot();
    int white = 0;
    // The blue disc has no red and the background only 0.1, so a red above 0.8 can come from
    // nothing but the white glyph.
    for (int y = 15; y < 75; ++y)
        for (int x = 50; x < 110; ++x) white += Px(p, x, y).r > 0.8;
    EXPECT_GT(white, 30) << "the caption's glyph";
    // Only the image's alpha goes to zero; the sprite's textColor stays opaque, so the caption has
    // to follow the image.
    icon.color.a = 0;
    EXPECT_EQ(Ink(Shot(), 0, 0, kWidth, kHeight), 0) << "a hidden image hides its caption";
}

TEST_F(UiPassTest, HigherSortingOrdersDrawOver) {
    AddImage(Ui("Under", 20, 20, 60, 40), {1, 0, 0, 1});
    Canvas& top = Create("Top").AddComponent<Canvas>();
    // Each canvas scales by its own reference resolution, so the second one needs the same setting
    // for its units to be pixels too.
    top.referenceResolution = {kWidth, kHeight};
    top.sortingOrder = 1;
    GameObject& over = Create("Over", &top.gameObject());
    RectTransform& rt = over.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    // The blue square covers x 40 to 60 and y 30 to 50, wholly within the red one, so the sample
    // at (50, 40) shows whichever canvas is drawn last.
    rt.anchoredPosition = {40, 30};
    rt.sizeDelta = {20, 20};
    over.AddComponent<Image>().color = {0, 0, 1, 1};
    ExpectColor(Px(Shot(), 50, 40), {0, 0, 1, 1}, 0.01, "higher order on top");
    // The red canvas goes from below the other's order of 1 to above it. The objects stay as they
    // are, so the order has to be read anew for each picture.
    canvas->sortingOrder = 2;
    ExpectColor(Px(Shot(), 50, 40), {1, 0, 0, 1}, 0.01, "after the orders swap");
}

TEST_F(UiPassTest, AWorldSpaceCanvasShowsWhereTheMainCameraSeesIt) {
    GameObject& bar = Create("HealthBar");
    bar.transform().SetPosition({0, 0, 0});
    Canvas& world = bar.AddComponent<Canvas>();
    world.renderMode = RenderMode::worldSpace;
    world.worldUnitsPerPixel = 0.01;
    RectTransform& rt = bar.AddComponent<RectTransform>();
    rt.sizeDelta = {200, 100};  // 2 m × 1 m about its middle
    bar.AddComponent<Image>().color = {0, 1, 0, 1};
    const Picture p = Shot();
    // 10 m away under a 60° view, 1 m is 90 / (2 × 10 × tan 30°) ≈ 7.8 px.
    ExpectColor(Px(p, 80, 45), {0, 1, 0, 1}, 0.01, "in the middle of the view");
    // Half the bar's width is 1 m, about 7.8 px, so it ends near x 88 and the sample at 90 just
    // misses it.
    ExpectColor(Px(p, 80 + 10, 45), kBackground, 0.01, "more than a metre to the side");
    // The camera is at z -10 and looks towards larger z, so z -20 is 10 m behind it. A projection
    // that ignored the sign of the depth would still draw the bar mid-picture, mirrored.
    bar.transform().SetPosition({0, 0, -20});  // behind the camera
    ExpectColor(Px(Shot(), 80, 45), kBackground, 0.01, "behind the camera");
}

// A tagged fallback camera that the player's camera clears over shows nothing, so the world's
// labels go where the player's camera sees them.
TEST_F(UiPassTest, AWorldSpaceCanvasShowsThroughTheCameraDrawnNotAHiddenTaggedOne) {
    Camera& fallback = AddCamera("Main Camera", {5, 0, -10});
    fallback.gameObject().SetTag("MainCamera");
    // The lower depth draws this camera first, and the fixture's camera then clears the whole
    // picture over it.
    fallback.depth = -1;
    fallback.clearFlags = CameraClearFlags::solidColor;
    fallback.backgroundColor = kBackground;
    GameObject& bar = Create("HealthBar");
    Canvas& world = bar.AddComponent<Canvas>();
    world.renderMode = RenderMode::worldSpace;
    bar.AddComponent<RectTransform>().sizeDelta = {200, 100};
    bar.AddComponent<Image>().color = {0, 1, 0, 1};
    ExpectColor(Px(Shot(), 80, 45), {0, 1, 0, 1}, 0.01, "in the middle of the camera drawn");
    // Seen from x 5, the bar at the origin is 5 m to the left, about 39 px, so it leaves the
    // middle of the picture.
    fallback.depth = 1;  // now the fallback is drawn over the other
    const Picture p = Shot();
    ExpectColor(Px(p, 80, 45), kBackground, 0.01, "5 m to the side of the tagged camera's view");
}

}  // namespace
}  // namespace hl
