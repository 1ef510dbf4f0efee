// The splash, the intro and the main menu as their scene files lay them out and the game shows
// them, played with a mouse alone: on a landscape phone, a desktop window and a wide phone, every
// button of the screen showing lies on the screen, apart from the others, and takes the pointer
// at its centre; a pop-up takes the pointers meant for the screen behind it while it shows and
// gives them back once it has gone; and every text fits the rectangle it is set in, measured
// with the faces the renderer draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/PointerInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace hl {
namespace {

struct ScreenSize {
    double width;
    double height;
};
constexpr ScreenSize kPhone{1280, 720};
constexpr ScreenSize kSizes[] = {kPhone, {1920, 1080}, {2340, 1080}};

[[nodiscard]] Vector2 Centre(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}
[[nodiscard]] bool Within(const Rect& inner, const Rect& outer) {
    constexpr double kSlack = 0.5;  // rounding of reference units to pixels
    return inner.xMin() >= outer.xMin() - kSlack && inner.yMin() >= outer.yMin() - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}
[[nodiscard]] bool Apart(const Rect& a, const Rect& b) {
    return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() ||
           b.yMax() <= a.yMin();
}
[[nodiscard]] bool Inside(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}
[[nodiscard]] std::string Describe(const Rect& r) {
    return std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + " size " +
           std::to_string(int(r.width)) + " x " + std::to_string(int(r.height));
}

class MenuLayout : public ::testing::Test {
protected:
    MenuLayout() : session_(Options()), pointer_(session_.engine()) {}

    static SessionOptions Options() {
        SessionOptions options;
        options.contentDir = HEISTLINE_CONTENT_DIR;
        options.memoryProfile = true;
        options.offline = true;  // no video to be had: the notice shows
        return options;
    }

    Engine& engine() { return session_.engine(); }
    void Start(const std::string& scene) {
        session_.Start(scene);
        Run(1);
    }
    void Run(double seconds) {
        for (long n = std::lround(seconds / session_.frameTime()); n > 0; --n) session_.Frame();
    }

    GameObject& At(const std::string& path) {
        GameObject* o = engine().activeScene().Find(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }

    void Lay(ScreenSize size) {
        UiLayout::Lay(RenderWorld::Of(engine()), size.width, size.height, elements_);
    }
    const UiElement& Element(const GameObject& object) const {
        for (const UiElement& e : elements_)
            if (e.object == &object) return e;
        throw std::runtime_error("not laid out: " + object.path());
    }
    // The part of an element a pointer can reach: inside its scroll view's clip.
    [[nodiscard]] static bool FullyShown(const UiElement& e) {
        return !e.clipped || Within(e.rect, e.clip);
    }

    // A mouse click at the centre of the object's rectangle on the phone-sized screen, then
    // time for the panels it starts to play.
    void Press(const std::string& path, double then = 0.6) {
        Lay(kPhone);
        const UiElement& e = Element(At(path));
        const UiElement* hit = UiLayout::HitTest(elements_, Centre(e.rect));
        EXPECT_EQ(hit ? hit->object->path() : "nothing", path) << "the mouse misses";
        pointer_.SetScreenSize(kPhone.width, kPhone.height);
        pointer_.Down(PointerInput::kMouse, Centre(e.rect));
        pointer_.Up(PointerInput::kMouse, Centre(e.rect));
        Run(then);
    }

    // The live buttons under the given objects, interactable or not (a locked chapter must be
    // found where it will be pressed once it opens).
    std::vector<GameObject*> ButtonsOf(const std::vector<std::string>& roots) {
        std::vector<GameObject*> out;
        const auto collect = [&](auto&& self, GameObject& o) -> void {
            if (!o.activeInHierarchy()) return;
            if (const Button* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled())
                out.push_back(&o);
            for (const auto& child : o.children()) self(self, *child);
        };
        for (const std::string& root : roots) collect(collect, At(root));
        return out;
    }

    // The screen made of `shows` is usable: each of its buttons (those of a scroll view that its
    // view shows whole) on the screen, a thumb's size on the phone, apart from the others and
    // hit at its centre. Every button of `behind` is hit on something of the screen instead.
    void ExpectUsable(const std::vector<std::string>& shows,
                      const std::vector<std::string>& behind = {}) {
        const std::vector<GameObject*> mine = ButtonsOf(shows);
        ASSERT_FALSE(mine.empty());
        std::vector<GameObject*> covered;
        for (GameObject* b : ButtonsOf(behind))
            if (std::none_of(shows.begin(), shows.end(),
                             [&](const std::string& p) { return Inside(*b, At(p)); }))
                covered.push_back(b);
        for (const ScreenSize size : kSizes) {
            SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
            Lay(size);
            const Rect screen{0, 0, size.width, size.height};
            std::vector<const UiElement*> shown;
            for (GameObject* button : mine) {
                const UiElement& e = Element(*button);
                if (!FullyShown(e)) continue;
                shown.push_back(&e);
                EXPECT_TRUE(Within(e.rect, screen) && e.rect.width > 0 && e.rect.height > 0)
                    << button->path() << " lies at " << Describe(e.rect);
                if (size.width == kPhone.width) {
                    EXPECT_GE(std::min(e.rect.width, e.rect.height), 40) << button->path();
                }
                const UiElement* hit = UiLayout::HitTest(elements_, Centre(e.rect));
                EXPECT_EQ(hit ? hit->object->path() : "nothing", button->path());
            }
            for (std::size_t i = 0; i < shown.size(); ++i)
                for (std::size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_TRUE(Apart(shown[i]->rect, shown[j]->rect))
                        << shown[i]->object->path() << " overlaps " << shown[j]->object->path();
            for (GameObject* b : covered) {
                const UiElement* hit = UiLayout::HitTest(elements_, Centre(Element(*b).rect));
                const bool blocked =
                    hit && std::any_of(shows.begin(), shows.end(), [&](const std::string& p) {
                        return Inside(*hit->object, At(p));
                    });
                EXPECT_TRUE(blocked) << b->path() << " still takes the pointer"
                                     << (hit ? " as " + hit->object->path() : "");
            }
            ExpectTextsFit(size);
            ExpectTextsApart(size, shows);
        }
    }

    // Every text that shows fits its rectangle: its lines as the renderer breaks them no wider,
    // their block no taller (a tenth of the size spare, the room below capitals), its size no
    // more than the height.
    void ExpectTextsFit(ScreenSize size) {
        Lay(size);
        std::vector<GlyphQuad> quads;
        for (const UiElement& e : elements_) {
            const Text* text = e.object->GetComponent<Text>();
            if (!text || !text->isActiveAndEnabled() || text->text().empty() || e.alpha <= 0)
                continue;
            if (e.clipped && !Within(e.rect, e.clip)) continue;  // scrolled out of its view
            const double pixels = text->fontSize * e.scale;
            const FontAtlas::Face& face = FontAtlas::Shared().face(text->bold);
            layout_.Lay(face, text->text(), e.rect, {pixels, text->alignment, text->wrap}, quads);
            const double em = pixels / FontAtlas::kBakeSize;
            const double block =
                (layout_.lines().size() - 1) * (face.ascent - face.descent + face.lineGap) * em +
                (face.ascent - face.descent) * em;
            double widest = 0;
            for (const TextLayout::Line& line : layout_.lines())
                widest = std::max(widest, line.width);
            const std::string what = e.object->path() + " \"" + text->text() + "\" at " +
                                     std::to_string(text->fontSize) + " in " + Describe(e.rect);
            EXPECT_LE(pixels, e.rect.height + 0.5) << what;
            EXPECT_LE(widest, e.rect.width + 1) << what << ": a line is " << widest << " wide";
            EXPECT_LE(block, e.rect.height + 0.1 * pixels + 1)
                << what << ": " << layout_.lines().size() << " lines, " << block << " high";
        }
    }

    // No two texts of the screen made of `roots` lie over one another: their glyphs' bounds are
    // apart, unless one is hidden under an opaque image drawn after it, or is a drop shadow.
    void ExpectTextsApart(ScreenSize size, const std::vector<std::string>& roots) {
        Lay(size);
        struct Shown {
            const UiElement* element;
            Rect glyphs;
        };
        std::vector<Shown> shown;
        std::vector<GlyphQuad> quads;
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            const UiElement& e = elements_[i];
            const Text* text = e.object->GetComponent<Text>();
            if (!text || !text->isActiveAndEnabled() || text->text().empty() || e.alpha <= 0.01)
                continue;
            if (e.clipped && !Within(e.rect, e.clip)) continue;
            if (std::none_of(roots.begin(), roots.end(),
                             [&](const std::string& p) { return Inside(*e.object, At(p)); }))
                continue;
            const std::string& name = e.object->name();
            if (name.size() > 6 && name.compare(name.size() - 6, 6, "Shadow") == 0) continue;
            quads.clear();
            layout_.Lay(FontAtlas::Shared().face(text->bold), text->text(), e.rect,
                        {text->fontSize * e.scale, text->alignment, text->wrap}, quads);
            if (quads.empty()) continue;
            double x0 = quads[0].rect.xMin(), y0 = quads[0].rect.yMin();
            double x1 = quads[0].rect.xMax(), y1 = quads[0].rect.yMax();
            for (const GlyphQuad& q : quads) {
                x0 = std::min(x0, q.rect.xMin()), y0 = std::min(y0, q.rect.yMin());
                x1 = std::max(x1, q.rect.xMax()), y1 = std::max(y1, q.rect.yMax());
            }
            const Rect glyphs{x0, y0, x1 - x0, y1 - y0};
            const bool hidden = std::any_of(
                elements_.begin() + static_cast<std::ptrdiff_t>(i) + 1, elements_.end(),
                [&](const UiElement& over) {
                    const Image* image = over.object->GetComponent<Image>();
                    return image && image->isActiveAndEnabled() &&
                           image->color.a * over.alpha >= 0.99 && Within(glyphs, over.rect);
                });
            if (!hidden) shown.push_back({&e, glyphs});
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                Rect a = shown[i].glyphs, b = shown[j].glyphs;
                // A pixel of touching is rounding, not overlap.
                a = {a.x + 1, a.y + 1, a.width - 2, a.height - 2};
                EXPECT_TRUE(Apart(a, b))
                    << shown[i].element->object->path() << " lies over "
                    << shown[j].element->object->path() << " at " << Describe(b);
            }
    }

    Session session_;
    PointerInput pointer_;
    std::vector<UiElement> elements_;
    TextLayout layout_;
};

const std::vector<std::string> kMain = {"Canvas/TopBar", "Canvas/MainMenuPanel"};
const std::vector<std::string> kShop = {"Canvas/TopBar", "Canvas/WeaponSelectionPanel"};
const std::vector<std::string> kChapters = {"Canvas/LevelSelectionPanel"};

TEST_F(MenuLayout, TheSplashShowsItsTitleAndLoadingPercentageInTheirRects) {
    session_.Start("Splash");
    Run(0.05);
    ASSERT_EQ(engine().activeScene().name(), "Splash");
    EXPECT_NE(At("Canvas/LoadingText").GetComponent<Text>()->text(), "");
    for (const ScreenSize size : kSizes) {
        ExpectTextsFit(size);
        ExpectTextsApart(size, {"Canvas"});
    }
    // The loading bar lies under the percentage, on the screen.
    Lay(kPhone);
    const Rect bar = Element(At("Canvas/LoadingSlider")).rect;
    const Rect pct = Element(At("Canvas/LoadingText")).rect;
    EXPECT_TRUE(Within(bar, {0, 0, kPhone.width, kPhone.height})) << Describe(bar);
    EXPECT_LT(bar.yMax(), pct.yMin());
}

TEST_F(MenuLayout, TheIntroNarratesInItsBoxAndSkipsToTheCoveringLoadingScreen) {
    Start("IntroScene");
    Run(20);  // the narration typed in full and the title shown
    ASSERT_TRUE(At("Canvas/GameTitle").activeInHierarchy());
    ExpectUsable({"Canvas/SkipBtn"});
    Press("Canvas/SkipBtn", 0);
    ASSERT_TRUE(At("Canvas/LoadingScreen").activeInHierarchy());
    ASSERT_EQ(engine().activeScene().name(), "IntroScene");
    Lay(kPhone);
    const UiElement* hit = UiLayout::HitTest(elements_, Centre(Element(At("Canvas/SkipBtn")).rect));
    EXPECT_EQ(hit ? hit->object->path() : "nothing", "Canvas/LoadingScreen");
    ExpectTextsFit(kPhone);
    Run(1);
    EXPECT_EQ(engine().activeScene().name(), "MainMenu");
}

TEST_F(MenuLayout, TheMenuIsPlayedByMouseFromTheMainScreenThroughTheShopToTheLoadingScreen) {
    Start("MainMenu");
    Run(1);  // the experience shown
    ExpectUsable(kMain);
    Press("Canvas/MainMenuPanel/ModePanel/MultiPlayerBtn");
    Press("Canvas/MainMenuPanel/SidePanel/Vibration/VibrationOffBtn");
    ASSERT_TRUE(At("Canvas/MainMenuPanel/SidePanel/Vibration/VibrationOnBtn").activeInHierarchy());
    ExpectUsable(kMain);

    Press("Canvas/MainMenuPanel/ModePanel/PlayBtn");
    ASSERT_TRUE(At("Canvas/WeaponSelectionPanel").activeInHierarchy());
    ExpectUsable(kShop, kMain);
    const std::string list = "Canvas/WeaponSelectionPanel/ItemArea/";
    for (const char* tab : {"SecondaryTab", "VestTab", "MaskTab", "PrimaryTab"}) {
        SCOPED_TRACE(tab);
        Press(std::string("Canvas/WeaponSelectionPanel/SectionTabs/") + tab);
        ExpectUsable(kShop);
    }
    // Priced in diamonds the profile lacks: Buy shows, and pressing it says so over the shop.
    Press(list + "PrimaryList/SniperRifle");
    ASSERT_TRUE(At("Canvas/WeaponSelectionPanel/BottomBar/BuyBtn").activeInHierarchy());
    ExpectUsable(kShop);
    Press("Canvas/WeaponSelectionPanel/BottomBar/BuyBtn");
    ASSERT_TRUE(At("Canvas/InsufficientCashPanel").activeInHierarchy());
    ExpectUsable({"Canvas/InsufficientCashPanel"}, kShop);
    Press("Canvas/InsufficientCashPanel/CloseBtn");
    EXPECT_FALSE(At("Canvas/InsufficientCashPanel").activeInHierarchy());
    // A vest the cash pays for: the purchase note comes and lets the shop be used meanwhile.
    Press("Canvas/WeaponSelectionPanel/SectionTabs/VestTab");
    Press(list + "VestList/KevlarVest");
    Press("Canvas/WeaponSelectionPanel/BottomBar/BuyBtn");
    ASSERT_TRUE(At("Canvas/ItemPurchasedPanel").activeInHierarchy());
    ASSERT_TRUE(At("Canvas/WeaponSelectionPanel/BottomBar/NextBtn").activeInHierarchy());
    ExpectUsable(kShop);

    Press("Canvas/WeaponSelectionPanel/BottomBar/NextBtn");
    ASSERT_TRUE(At("Canvas/LevelSelectionPanel").activeInHierarchy());
    ExpectUsable(kChapters, kMain);
    // Each of the ten tiles shows whole at one end of the list or the other, the page buttons
    // take the list to its ends, and a drag moves it.
    const auto& view = *At("Canvas/LevelSelectionPanel/ChapterList").GetComponent<ScrollView>();
    std::vector<GameObject*> tiles = ButtonsOf({"Canvas/LevelSelectionPanel/ChapterList/Content"});
    ASSERT_EQ(tiles.size(), 10u);
    std::vector<bool> seen(tiles.size(), false);
    struct Page {
        const char* button;
        double position;
    };
    for (const Page page : {Page{"PageLastBtn", 1}, Page{"PageFirstBtn", 0}}) {
        Press(std::string("Canvas/LevelSelectionPanel/BottomBar/") + page.button);
        EXPECT_DOUBLE_EQ(view.horizontalNormalizedPosition(), page.position) << page.button;
        ExpectUsable(kChapters);
        Lay(kPhone);
        for (std::size_t i = 0; i < tiles.size(); ++i)
            seen[i] = seen[i] || FullyShown(Element(*tiles[i]));
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_TRUE(seen[i]) << tiles[i]->path();
    Lay(kPhone);
    const Vector2 from = Centre(Element(At("Canvas/LevelSelectionPanel/ChapterList")).rect);
    pointer_.Down(PointerInput::kMouse, from);
    pointer_.Move(PointerInput::kMouse, {from.x - 300, from.y});
    pointer_.Up(PointerInput::kMouse, {from.x - 300, from.y});
    EXPECT_GT(view.horizontalNormalizedPosition(), 0.1);

    Press("Canvas/LevelSelectionPanel/BottomBar/NextBtn", 0);
    ASSERT_TRUE(At("Canvas/LoadingScreen").activeInHierarchy());
    ASSERT_EQ(engine().activeScene().name(), "MainMenu");
    Lay(kPhone);
    for (GameObject* b : ButtonsOf(kChapters)) {
        if (!FullyShown(Element(*b))) continue;
        const UiElement* hit = UiLayout::HitTest(elements_, Centre(Element(*b).rect));
        EXPECT_EQ(hit ? hit->object->path() : "nothing", "Canvas/LoadingScreen") << b->path();
    }
    for (const ScreenSize size : kSizes) {
        ExpectTextsFit(size);
        ExpectTextsApart(size, {"Canvas"});
    }
}

// A player far into the game: every chapter open, the longest rank title, balances of seven and
// five digits, more experience than the target.
TEST_F(MenuLayout, TheLongestRankAndTheLargestBalancesFitTheirPlaces) {
    PrefStore& profile = session_.profile();
    profile.Set("FirstSession", PrefValue{1});
    for (const char* owned : {"PrimaryWeapon0", "SecondaryWeapon0", "Vest0", "Mask0"})
        profile.Set(owned, PrefValue{1});
    profile.Set("TotalUnlockedChapters", PrefValue{10});
    profile.Set("CashEarned", PrefValue{9999999});
    profile.Set("DiamondsEarned", PrefValue{99999});
    profile.Set("CurrentXP", PrefValue{123456});
    profile.Set("TargetXP", PrefValue{5500});
    profile.Set("PlayerRank", PrefValue{std::string("Ghost of the City")});
    Start("MainMenu");
    Run(1);
    ASSERT_EQ(At("Canvas/MainMenuPanel/ProfilePanel/RankText").GetComponent<Text>()->text(),
              "Ghost of the City");
    ASSERT_EQ(At("Canvas/TopBar/CashText").GetComponent<Text>()->text(), "9999999");
    ExpectUsable(kMain);
    Press("Canvas/MainMenuPanel/ModePanel/PlayBtn");
    ExpectUsable(kShop);
    Press("Canvas/WeaponSelectionPanel/BottomBar/NextBtn");
    ASSERT_TRUE(At("Canvas/LevelSelectionPanel").activeInHierarchy());
    // The newest chapter is selected and the list shows it.
    EXPECT_TRUE(At("Canvas/LevelSelectionPanel/ChapterList/Content/Chapter10/Highlight")
                    .activeInHierarchy());
    Lay(kPhone);
    EXPECT_TRUE(
        FullyShown(Element(At("Canvas/LevelSelectionPanel/ChapterList/Content/Chapter10"))));
    ExpectUsable(kChapters);
}

TEST_F(MenuLayout, PopUpsTakeThePointerFromTheMainScreenOnlyWhileTheyShow) {
    Start("MainMenu");
    struct PopUp {
        std::string open;
        std::string panel;
        std::string close;
    };
    const std::vector<PopUp> popUps = {
        {"Canvas/TopBar/AddCashBtn", "Canvas/WatchVideoCashPopup",
         "Canvas/WatchVideoCashPopup/CloseBtn"},
        {"Canvas/TopBar/AddDiamondBtn", "Canvas/WatchVideoDiamondPopup",
         "Canvas/WatchVideoDiamondPopup/CloseBtn"},
        {"Canvas/MainMenuPanel/SidePanel/RateBtn", "Canvas/PopUps/PopUpPanel",
         "Canvas/PopUps/PopUpPanel/NoBtn"},
        {"Canvas/MainMenuPanel/SidePanel/ExitBtn", "Canvas/PopUps/PopUpPanel",
         "Canvas/PopUps/PopUpPanel/NoBtn"},
        {"Canvas/MainMenuPanel/SidePanel/DailyRewardBtn", "Canvas/DailyRewardPanel",
         "Canvas/DailyRewardPanel/BackBtn"},
    };
    for (const PopUp& p : popUps) {
        SCOPED_TRACE(p.open);
        Press(p.open);
        ASSERT_TRUE(At(p.panel).activeInHierarchy());
        ExpectUsable({p.panel}, kMain);
        Press(p.close);
        EXPECT_FALSE(At(p.panel).activeInHierarchy());
        ExpectUsable(kMain);
    }

    // No video offline: the notice comes over the main screen and takes none of its presses.
    Press("Canvas/TopBar/AddCashBtn");
    Press("Canvas/WatchVideoCashPopup/WatchBtn");
    ASSERT_TRUE(At("Canvas/RewardedVideoNotAvailablePanel").activeInHierarchy());
    EXPECT_FALSE(At("Canvas/WatchVideoCashPopup").activeInHierarchy());
    ExpectUsable(kMain);
    Run(3);
    EXPECT_FALSE(At("Canvas/RewardedVideoNotAvailablePanel").activeInHierarchy());

    // Today's prize claimed: the congratulations cover the reward screen until OK closes both.
    Press("Canvas/MainMenuPanel/SidePanel/DailyRewardBtn");
    Press("Canvas/DailyRewardPanel/ClaimBtn");
    ASSERT_TRUE(At("Canvas/DailyRewardPanel/SuccessPanel").activeInHierarchy());
    ExpectUsable({"Canvas/DailyRewardPanel/SuccessPanel"}, {"Canvas/DailyRewardPanel"});
    ExpectUsable({"Canvas/DailyRewardPanel/SuccessPanel"}, kMain);
    Press("Canvas/DailyRewardPanel/SuccessPanel/CloseBtn");
    Run(0.5);
    EXPECT_FALSE(At("Canvas/DailyRewardPanel").activeInHierarchy());
    ExpectUsable(kMain);
    // Opened again, the claimed day says so and the claim button is spent but still in place.
    Press("Canvas/MainMenuPanel/SidePanel/DailyRewardBtn");
    EXPECT_TRUE(At("Canvas/DailyRewardPanel/Days/Day1/ClaimedMark").activeInHierarchy());
    EXPECT_FALSE(At("Canvas/DailyRewardPanel/ClaimBtn").GetComponent<Button>()->IsClickable());
    ExpectUsable({"Canvas/DailyRewardPanel"}, kMain);
}

// Pictures, marks, shades and notices lie over buttons or over the whole screen at times; none of
// them may take a press, while a screen that stands in front of another takes them all.
TEST_F(MenuLayout, DecorationsLetPointersThroughAndCoveringScreensDoNot) {
    Start("MainMenu");
    std::vector<std::string> passing;
    const auto collect = [&](auto&& self, GameObject& o) -> void {
        if (const Image* image = o.GetComponent<Image>();
            image && image->raycastTarget && !o.GetComponent<Button>())
            passing.push_back(o.path());
        for (const auto& child : o.children()) self(self, *child);
    };
    collect(collect, At("Canvas"));
    std::sort(passing.begin(), passing.end());
    const std::vector<std::string> covering = {
        "Canvas/DailyRewardPanel",      "Canvas/DailyRewardPanel/SuccessPanel",
        "Canvas/InsufficientCashPanel", "Canvas/LevelSelectionPanel",
        "Canvas/LoadingScreen",         "Canvas/PopUps/PopUpPanel",
        "Canvas/WatchVideoCashPopup",   "Canvas/WatchVideoDiamondPopup"};
    EXPECT_EQ(passing, covering);
}

}  // namespace
}  // namespace hl
