// UI layout and hit tests: rectangles placed by anchors, pivots and sizes against a reference
// resolution that scales with the screen; the topmost element that takes pointers wins, panels
// block what lies behind them, scroll views move and clip their content, groups and panel
// animations fade their subtrees, and world-space canvases are hit where the camera shows them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

class UiLayoutTest : public EngineTest {
protected:
    GameObject& Ui(std::string name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                   Vector2 size, Vector2 position = {0, 0}, Vector2 pivot = {0.5, 0.5}) {
        GameObject& o = Create(std::move(name), parent);
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.sizeDelta = size;
        rt.anchoredPosition = position;
        rt.pivot = pivot;
        return o;
    }
    const UiElement& Element(const GameObject& object) {
        for (const UiElement& e : elements)
            if (e.object == &object) return e;
        throw std::runtime_error("not laid out: " + object.name());
    }
    void Lay(double w = 1280, double h = 720) {
        UiLayout::Lay(RenderWorld::Of(engine), w, h, elements);
    }
    const GameObject* Hit(double x, double y, const CameraView* view = nullptr) {
        const UiElement* e = UiLayout::HitTest(elements, {x, y}, view);
        return e ? e->object : nullptr;
    }

    GameObject& canvas = [this]() -> GameObject& {
        GameObject& c = Create("Canvas");
        c.AddComponent<Canvas>();
        return c;
    }();
    std::vector<UiElement> elements;
};

void ExpectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

TEST_F(UiLayoutTest, RectanglesFollowAnchorsPivotsAndTheScaledReferenceResolution) {
    // 1920×1080 reference on 1280×720: two thirds of a pixel per unit.
    GameObject& corner = Ui("Pause", &canvas, {1, 1}, {1, 1}, {120, 90}, {-30, -30}, {1, 1});
    GameObject& bar = Ui("Bar", &canvas, {0, 0}, {1, 0}, {-60, 30}, {0, 40}, {0.5, 0});
    GameObject& inside = Ui("Fill", &bar, {0, 0}, {0.5, 1}, {0, 0});
    GameObject& plain = Create("NoRect", &bar);  // fills its parent
    Lay();
    const double s = 720.0 / 1080.0;
    ExpectRect(Element(corner).rect, (1920 - 30 - 120) * s, (1080 - 30 - 90) * s, 120 * s, 90 * s);
    ExpectRect(Element(bar).rect, 30 * s, 40 * s, 1860 * s, 30 * s);
    ExpectRect(Element(inside).rect, 30 * s, 40 * s, 930 * s, 30 * s);
    ExpectRect(Element(plain).rect, 30 * s, 40 * s, 1860 * s, 30 * s);
    ExpectRect(Element(canvas).rect, 0, 0, 1280, 720);
    // A wider screen at the same height keeps the scale between its two fits.
    Lay(2560, 720);
    EXPECT_NEAR(Element(corner).scale, std::sqrt((2560.0 / 1920) * (720.0 / 1080)), 1e-9);
    // Inactive objects are not laid out; parents come before their children.
    plain.SetActive(false);
    Lay();
    EXPECT_EQ(std::count_if(elements.begin(), elements.end(),
                            [&](const UiElement& e) { return e.object == &plain; }),
              0);
    EXPECT_LT(&Element(bar), &Element(inside));
}

TEST_F(UiLayoutTest, AnObjectsScaleSizesItAboutItsPivotAndItsTurnTurnsItAndItsChildren) {
    GameObject& needle = Ui("Needle", &canvas, {0, 0}, {0, 0}, {20, 200}, {500, 300}, {0.5, 0});
    GameObject& tip = Ui("Tip", &needle, {0, 1}, {1, 1}, {0, 20}, {0, 0}, {0.5, 1});
    needle.transform().SetLocalScale({1, 0.5, 1});
    needle.transform().SetLocalEulerAngles({0, 0, -30});  // clockwise
    Lay(1920, 1080);
    ExpectRect(Element(needle).rect, 490, 300, 20, 100);
    EXPECT_NEAR(Element(needle).angle, -30, 1e-9);
    EXPECT_NEAR(Element(needle).centre.x, 500, 1e-9);
    EXPECT_NEAR(Element(needle).centre.y, 300, 1e-9);
    EXPECT_NEAR(Element(tip).angle, -30, 1e-9);  // turns with its parent, about the same point
    EXPECT_NEAR(Element(tip).centre.y, 300, 1e-9);
    ExpectRect(Element(tip).rect, 490, 380, 20, 20);
}

TEST_F(UiLayoutTest, TheTopmostElementThatTakesPointersIsHit) {
    GameObject& play = Ui("Play", &canvas, {0.5, 0.5}, {0.5, 0.5}, {300, 100});
    play.AddComponent<Image>();
    play.AddComponent<Button>();
    GameObject& label = Ui("Label", &play, {0, 0}, {1, 1}, {0, 0});
    label.AddComponent<Text>();  // labels let pointers through to their button
    Lay();
    EXPECT_EQ(Hit(640, 360), &play);
    EXPECT_EQ(Hit(20, 20), nullptr);  // the world
    // A full-screen panel drawn later blocks it, unless its image lets pointers through.
    GameObject& fade = Ui("Fade", &canvas, {0, 0}, {1, 1}, {0, 0});
    Image& fadeImage = fade.AddComponent<Image>();
    Lay();
    EXPECT_EQ(Hit(640, 360), &fade);
    fadeImage.raycastTarget = false;
    EXPECT_EQ(Hit(640, 360), &play);
    // A canvas of a higher sorting order lies above, whatever order the canvases went live in.
    GameObject& popup = Create("Popup");
    popup.AddComponent<Canvas>().sortingOrder = -1;
    Ui("Panel", &popup, {0, 0}, {1, 1}, {0, 0}).AddComponent<Image>();
    Lay();
    EXPECT_EQ(Hit(640, 360), &play);
    popup.GetComponent<Canvas>()->sortingOrder = 5;
    Lay();
    EXPECT_EQ(Hit(640, 360)->name(), "Panel");
}

// A pause screen that comes before a vehicle layer in the HUD's tree: a nested canvas that
// overrides the sorting lifts it over the layer, among the root canvases by its own order, while
// it keeps its place, scale and fade from the tree it sits in.
TEST_F(UiLayoutTest, ANestedCanvasThatOverridesTheSortingDrawsByItsOwnOrder) {
    canvas.AddComponent<CanvasGroup>().alpha = 0.5;
    GameObject& pause = Ui("Pause", &canvas, {0, 0}, {1, 1}, {0, 0});
    pause.AddComponent<Image>();
    Canvas& nested = pause.AddComponent<Canvas>();
    nested.sortingOrder = 10;
    GameObject& resume = Ui("Resume", &pause, {0.5, 0.5}, {0.5, 0.5}, {300, 120}, {0, 300});
    resume.AddComponent<Button>();
    GameObject& car = Ui("Car", &canvas, {0, 0}, {1, 1}, {0, 0});
    GameObject& pedal = Ui("Pedal", &car, {0.5, 0.5}, {0.5, 0.5}, {200, 200});
    pedal.AddComponent<Button>();
    const auto index = [this](const GameObject& o) { return &Element(o) - elements.data(); };

    Lay();
    EXPECT_EQ(Hit(640, 360), &pedal);  // without the override it is part of the tree
    EXPECT_LT(index(pause), index(pedal));

    nested.overrideSorting = true;
    Lay();
    EXPECT_EQ(Hit(640, 360), &pause);
    EXPECT_EQ(Hit(640, 360 + 200), &resume);
    EXPECT_GT(index(pause), index(pedal));
    EXPECT_EQ(index(resume), index(pause) + 1);
    const double s = 720.0 / 1080.0;
    ExpectRect(Element(pause).rect, 0, 0, 1280, 720);
    ExpectRect(Element(resume).rect, 640 - 150 * s, 360 + 240 * s, 300 * s, 120 * s);
    EXPECT_DOUBLE_EQ(Element(resume).alpha, 0.5);

    // Among the root canvases by its order: over a lower one that went live later, under a higher.
    GameObject& popup = Create("Popup");
    Canvas& popupCanvas = popup.AddComponent<Canvas>();
    popupCanvas.sortingOrder = 5;
    GameObject& panel = Ui("Panel", &popup, {0, 0}, {1, 1}, {0, 0});
    panel.AddComponent<Image>();
    Lay();
    EXPECT_EQ(Hit(640, 360), &pause);
    popupCanvas.sortingOrder = 11;
    Lay();
    EXPECT_EQ(Hit(640, 360), &panel);

    // Switched off, the nested canvas goes back to its place in the tree.
    popup.SetActive(false);
    nested.SetEnabled(false);
    Lay();
    EXPECT_EQ(Hit(640, 360), &pedal);
}

// A fade of one camera's picture: it covers the screen while that camera is live, and is gone
// (not drawn, no pointer stopped) once the view has been handed to another camera.
TEST_F(UiLayoutTest, ACanvasThatBelongsToACameraShowsOnlyWhileTheCameraIsLive) {
    GameObject& play = Ui("Play", &canvas, {0.5, 0.5}, {0.5, 0.5}, {300, 100});
    play.AddComponent<Button>();
    Camera& player = Create("PlayerCam").AddComponent<Camera>();
    GameObject& fadeObject = Create("PlayerFade");
    Canvas& fade = fadeObject.AddComponent<Canvas>();
    fade.sortingOrder = 1;
    fade.worldCamera = &player;
    fadeObject.AddComponent<Image>();
    const auto laidOut = [this](const GameObject& o) {
        return std::any_of(elements.begin(), elements.end(),
                           [&](const UiElement& e) { return e.object == &o; });
    };
    Lay();
    EXPECT_EQ(Hit(640, 360), &fadeObject);
    player.gameObject().SetActive(false);  // the cutscene's camera takes over
    Lay();
    EXPECT_FALSE(laidOut(fadeObject));
    EXPECT_EQ(Hit(640, 360), &play);
    player.gameObject().SetActive(true);
    player.SetEnabled(false);
    Lay();
    EXPECT_EQ(Hit(640, 360), &play);
    fade.worldCamera = nullptr;  // one that names no camera always shows
    Lay();
    EXPECT_EQ(Hit(640, 360), &fadeObject);
}

TEST_F(UiLayoutTest, ScrollViewsMoveAndClipTheirContent) {
    GameObject& view = Ui("List", &canvas, {0, 0}, {0, 0}, {400, 200}, {0, 0}, {0, 0});
    ScrollView& scroll = view.AddComponent<ScrollView>();
    GameObject& content = Ui("Content", &view, {0, 1}, {0, 1}, {1200, 200}, {0, 0}, {0, 1});
    GameObject& last = Ui("Tile3", &content, {0, 0}, {0, 0}, {300, 200}, {900, 0}, {0, 0});
    last.AddComponent<Button>();
    scroll.content = &content;
    scroll.horizontal = true;
    scroll.vertical = false;
    Lay(1920, 1080);
    ExpectRect(Element(content).rect, 0, 0, 1200, 200);
    EXPECT_TRUE(Element(last).clipped);
    EXPECT_EQ(Hit(950, 100), nullptr);  // laid out beyond the view: clipped away
    scroll.SetHorizontalNormalizedPosition(1);
    Lay(1920, 1080);
    ExpectRect(Element(content).rect, -800, 0, 1200, 200);
    EXPECT_EQ(Hit(150, 100), &last);
}

TEST_F(UiLayoutTest, GroupsAndPanelAnimationsFadeTheirSubtrees) {
    GameObject& panel = Ui("Panel", &canvas, {0, 0}, {1, 1}, {0, 0});
    panel.AddComponent<CanvasGroup>().alpha = 0.5;
    GameObject& inner = Ui("Inner", &panel, {0, 0}, {1, 1}, {0, 0});
    inner.AddComponent<CanvasGroup>().alpha = 0.5;
    PanelAnimation& anim = inner.AddComponent<PanelAnimation>();
    anim.duration = 1;
    Lay();
    EXPECT_DOUBLE_EQ(Element(panel).alpha, 0.5);
    EXPECT_DOUBLE_EQ(Element(inner).alpha, 0.25);
    anim.PlayOut();
    Frames(1, 0.5);  // half way out: eased to a half, slid half its offset
    Lay(1920, 1080);
    EXPECT_NEAR(Element(inner).alpha, 0.125, 1e-9);
    EXPECT_NEAR(Element(inner).rect.y, anim.slideOffset.y * 0.5, 1e-9);
    inner.AddComponent<Image>();
    GameObject& below = Create("Below");
    below.AddComponent<Canvas>().sortingOrder = -1;
    Ui("Behind", &below, {0, 0}, {1, 1}, {0, 0}).AddComponent<Button>();
    Lay(1920, 1080);
    EXPECT_EQ(Hit(960, 540), &inner) << "a panel half faded still takes pointers";
    Frames(3, 0.5);
    Lay(1920, 1080);
    EXPECT_DOUBLE_EQ(Element(inner).alpha, 0);
    EXPECT_EQ(Hit(960, 540)->name(), "Behind") << "a panel faded out lets pointers through";
}

TEST_F(UiLayoutTest, WorldCanvasesAreHitWhereTheCameraShowsThem) {
    Camera& camera = Create("Cam").AddComponent<Camera>();
    camera.transform().SetPosition({0, 0, -10});
    GameObject& sign = Create("HackCanvas");
    sign.transform().SetPosition({0, 0, 0});
    sign.transform().SetLocalScale({7, 7, 7});  // the object's scale does not size the canvas
    Canvas& world = sign.AddComponent<Canvas>();
    world.renderMode = RenderMode::worldSpace;
    world.worldUnitsPerPixel = 0.01;
    sign.AddComponent<RectTransform>().sizeDelta = {200, 100};  // 2 m × 1 m about its centre
    GameObject& hack = Ui("Hack", &sign, {0, 0}, {1, 1}, {0, 0});
    hack.AddComponent<Button>();
    Lay(1280, 720);
    const CameraView view = CameraView::Of(camera, 1280, 720);
    EXPECT_EQ(Hit(640, 360, &view), &hack);
    EXPECT_EQ(Hit(640, 360), nullptr);  // without the camera, a world canvas takes nothing
    const Rect onScreen = UiLayout::ProjectWorldElement(Element(hack), view);
    EXPECT_NEAR(onScreen.width / onScreen.height, 2, 1e-6);
    EXPECT_EQ(Hit(onScreen.xMax() + 2, 360, &view), nullptr);
    camera.transform().SetEulerAngles({0, 180, 0});  // looking away: nothing to hit
    const CameraView away = CameraView::Of(camera, 1280, 720);
    EXPECT_EQ(Hit(640, 360, &away), nullptr);
    // Seen from the side, the canvas faces the camera all the same: as wide as face on.
    camera.transform().SetPosition({-10, 0, 0});
    camera.transform().SetEulerAngles({0, 90, 0});
    const CameraView side = CameraView::Of(camera, 1280, 720);
    const Rect fromSide = UiLayout::ProjectWorldElement(Element(hack), side);
    EXPECT_NEAR(fromSide.width, onScreen.width, 1e-6);
    EXPECT_NEAR(fromSide.height, onScreen.height, 1e-6);
    EXPECT_EQ(Hit(640, 360, &side), &hack);
    sign.transform().SetEulerAngles({0, 60, 0});  // nor does the object's own turn
    EXPECT_NEAR(UiLayout::ProjectWorldElement(Element(hack), side).width, onScreen.width, 1e-6);
}

}  // namespace
}  // namespace hl
