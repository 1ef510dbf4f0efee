// The game's own scenes as a player sees them, drawn offscreen: the splash's loading percentage,
// a cutscene fading from black and back to black, the bank opening's split screen showing two
// views side by side, the player's health bar after a hit, a guard lying dead, the shop's items.
#include <gtest/gtest.h>

#include <memory>

#include "app/Expectations.h"
#include "app/Session.h"
#include "app/window/OffscreenView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace hl {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kFrameLimit = 3000;

double Brightness(const Picture& p, const Rect& r) {
    const Color c = p.MeanColor(r);
    return (c.r + c.g + c.b) / 3;
}
double Brightness(const Picture& p) {
    return Brightness(p, {0, 0, static_cast<double>(p.width), static_cast<double>(p.height)});
}

// Pixels of a rectangle (from the top left) that differ between two pictures.
int Differing(const Picture& a, const Picture& b, const Rect& r) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < r.yMax(); ++y)
        for (int x = static_cast<int>(r.x); x < r.xMax(); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 4;
            count += !std::equal(&a.rgba[i], &a.rgba[i] + 3, &b.rgba[i]);
        }
    return count;
}

class ScenePicturesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        view_ = OffscreenView::Make(kWidth, kHeight, error);
        error_ = error;
    }
    static void TearDownTestSuite() { view_.reset(); }

    void Start(const std::string& scene, int chapter = -1) {
        ASSERT_NE(view_, nullptr) << "no offscreen GL: " << error_;
        SessionOptions options;
        options.contentDir = HEISTLINE_CONTENT_DIR;
        options.memoryProfile = true;
        session_ = std::make_unique<Session>(options);
        if (chapter >= 0) session_->profile().Set("SelectedChapter", std::int32_t{chapter});
        session_->Start(scene);
    }
    Engine& engine() { return session_->engine(); }
    Picture Shot() {
        view_->Draw(engine());
        return view_->ReadPixels();
    }
    GameObject* Find(const std::string& path) { return FindScriptObject(engine(), path); }
    // Runs frames until the condition holds; false when it never did.
    template <class Condition>
    bool FrameUntil(Condition condition) {
        for (int i = 0; i < kFrameLimit; ++i) {
            if (condition()) return true;
            session_->Frame();
        }
        return condition();
    }
    // Where the layout puts an object, in pixels from the top left.
    Rect ScreenRect(const GameObject& object) {
        std::vector<UiElement> elements;
        UiLayout::Lay(RenderWorld::Of(engine()), kWidth, kHeight, elements);
        for (const UiElement& e : elements)
            if (e.object == &object)
                return {e.rect.x, kHeight - e.rect.yMax(), e.rect.width, e.rect.height};
        ADD_FAILURE() << object.path() << " is not laid out";
        return {};
    }

    static inline std::unique_ptr<OffscreenView> view_;
    static inline std::string error_;
    std::unique_ptr<Session> session_;
};

TEST_F(ScenePicturesTest, TheSplashShowsItsLoadingPercentageWhereItsLabelIs) {
    Start("Splash");
    GameObject* label = Find("Canvas/LoadingText");
    ASSERT_NE(label, nullptr);
    Text* text = label->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(FrameUntil([&] { return text->text().ends_with("%") && text->text() != "0%"; }))
        << "it shows " << text->text();
    const std::string shown = text->text();
    const Picture with = Shot();
    text->SetText("");
    const Picture without = Shot();
    text->SetText(shown);
    const Rect r = ScreenRect(*label);
    const Rect whole{0, 0, kWidth, kHeight};
    const int inside = Differing(with, without, r);
    EXPECT_GT(inside, 30) << "\"" << shown << "\" leaves no ink in " << r.x << "," << r.y;
    EXPECT_EQ(Differing(with, without, whole), inside) << "ink outside the label";
    // Another percentage draws other pixels in the same place.
    text->SetText(shown == "90%" ? "10%" : "90%");
    const Picture other = Shot();
    EXPECT_GT(Differing(with, other, r), 10);
    EXPECT_EQ(Differing(with, other, whole), Differing(with, other, r));
}

// Chapter 2's opening starts black and fades in; when its dialogue is over it fades to black.
// How much of the scene shows is the picture's brightness over that of the same frame drawn
// without the fade's image, so the cameras moving meanwhile do not count.
TEST_F(ScenePicturesTest, ACutsceneFadesInFromBlackAndOutToBlack) {
    Start("Gameplay", 1);
    GameObject* fade = Find("Canvas/FadeImage");
    ASSERT_NE(fade, nullptr);
    Image* image = fade->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    auto shown = [&] {
        const double with = Brightness(Shot());
        image->SetEnabled(false);
        const double without = Brightness(Shot());
        image->SetEnabled(true);
        EXPECT_GT(without, 0.02) << "a scene too dark to see a fade on";
        return with / without;
    };
    auto sample = [&] {
        std::vector<double> seen;
        while (fade->activeInHierarchy() && seen.size() < 100) {
            seen.push_back(shown());
            for (int i = 0; i < 20; ++i) session_->Frame();
        }
        return seen;
    };
    ASSERT_TRUE(FrameUntil([&] { return fade->activeInHierarchy(); }));
    const std::vector<double> in = sample();
    ASSERT_GE(in.size(), 5u);
    EXPECT_LT(in.front(), 0.02) << "black at first";
    for (std::size_t i = 1; i < in.size(); ++i) EXPECT_GT(in[i], in[i - 1]) << i;
    EXPECT_GT(in.back(), 0.8);
    EXPECT_NEAR(shown(), 1, 1e-9) << "all of the scene once the fade is over";

    ASSERT_TRUE(FrameUntil([&] { return fade->activeInHierarchy(); })) << "no fade to black";
    const std::vector<double> out = sample();
    ASSERT_GE(out.size(), 5u);
    EXPECT_GT(out.front(), 0.9);
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i], out[i - 1]) << i;
    EXPECT_LT(out.back(), 0.2) << "dark by the end";
}

TEST_F(ScenePicturesTest, TheBankOpeningsSplitScreenShowsTwoViewsSideBySide) {
    Start("Gameplay", 1);
    GameObject* lobby = Find("Cutscenes/Bank/LobbySplit/LobbyCamera");
    ASSERT_NE(lobby, nullptr);
    Camera* camera = lobby->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(FrameUntil([&] { return camera->isActiveAndEnabled() && camera->rect.x >= 0.5; }));
    for (int i = 0; i < 30; ++i) session_->Frame();
    const Picture split = Shot();
    const Rect left{0, 0, kWidth / 2.0, kHeight}, right{kWidth / 2.0, 0, kWidth / 2.0, kHeight};
    camera->SetEnabled(false);
    const Picture alone = Shot();
    camera->SetEnabled(true);
    // The lobby camera draws the right half, and only it: without it the left half is the same
    // and the right half is another picture.
    EXPECT_LT(Differing(split, alone, left), kWidth * kHeight / 100) << "the left half changed";
    EXPECT_GT(Differing(split, alone, right), kWidth * kHeight / 4) << "the right half stayed";
    // Two views, not one drawn twice: the halves differ.
    Picture mirrored = split;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x)
            for (int c = 0; c < 4; ++c)
                mirrored.rgba[(static_cast<std::size_t>(y) * kWidth + x + kWidth / 2) * 4 + c] =
                    split.rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c];
    EXPECT_GT(Differing(split, mirrored, right), kWidth * kHeight / 8);
    EXPECT_GT(Brightness(split, left), 0.03);
    EXPECT_GT(Brightness(split, right), 0.03);
}

// The player's health bar shows the health left: after a hit that takes 60 % of it, the right of
// its fill shows the empty bar and its left still shows the fill.
TEST_F(ScenePicturesTest, ThePlayersHealthBarShrinksAfterAHit) {
    Start("Gameplay", 0);
    GameObject* fill = Find("Canvas/TpsCanvas/HealthBar/Fill");
    GameObject* player = Find("Player");
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(player, nullptr);
    HealthComponent* health = player->GetComponent<HealthComponent>();
    ASSERT_NE(health, nullptr);
    // Once the mission is under way: the bar has stayed up for two seconds.
    int shownFor = 0;
    ASSERT_TRUE(FrameUntil(
        [&] { return (shownFor = fill->activeInHierarchy() ? shownFor + 1 : 0) > 120; }));
    const Rect bar = ScreenRect(*fill);
    const Rect leftEnd{bar.x + bar.width * 0.05, bar.y, bar.width * 0.2, bar.height};
    const Rect rightEnd{bar.x + bar.width * 0.75, bar.y, bar.width * 0.2, bar.height};
    const Picture full = Shot();
    const Color green = full.MeanColor(rightEnd);
    EXPECT_GT(green.g, green.r + 0.2) << "a full bar is green to its right end";
    const double before = health->Health;
    health->TakeHit(before * 0.6 / health->DamageMultiplier);
    GameObject* flash = Find("Canvas/TpsCanvas/HitFlash");
    ASSERT_NE(flash, nullptr);
    session_->Frame();
    ASSERT_TRUE(FrameUntil([&] { return !flash->activeInHierarchy(); }))
        << "the hit's red flash stays";
    ASSERT_TRUE(fill->activeInHierarchy());
    const Picture hurt = Shot();
    const Color emptied = hurt.MeanColor(rightEnd);
    EXPECT_LT(emptied.g, green.g - 0.3) << "the right end no longer shows the fill";
    const Color kept = hurt.MeanColor(leftEnd);
    const Color fullLeft = full.MeanColor(leftEnd);
    EXPECT_GT(kept.r + kept.g + kept.b, (fullLeft.r + fullLeft.g + fullLeft.b) * 0.7)
        << "the left end still shows the fill: " << kept.r << " " << kept.g << " " << kept.b
        << " against " << fullLeft.r << " " << fullLeft.g << " " << fullLeft.b;
    EXPECT_NEAR(health->Health, before * 0.4, 1e-9);
}

// A guard shot dead falls and lies on the floor: seen from beside it, where its head was there is
// nothing of it, and near the floor there is. What the guard adds to a picture is the picture
// minus the same frame drawn with the guard moved far away.
TEST_F(ScenePicturesTest, ADeadGuardLiesOnTheFloor) {
    Start("Gameplay", 1);
    GameObject* guard = Find("Chapters/Chapter1/Checkpoint0/LobbyGuard1");
    ASSERT_NE(guard, nullptr);
    HealthComponent* health = guard->GetComponent<HealthComponent>();
    ASSERT_NE(health, nullptr);
    ASSERT_TRUE(FrameUntil([&] { return guard->activeInHierarchy(); }));
    for (int i = 0; i < 30; ++i) session_->Frame();
    // A camera of its own, drawn last over the whole screen, beside the guard at waist height.
    GameObject& eye = engine().activeScene().CreateObject("TestEye");
    Camera& camera = eye.AddComponent<Camera>();
    camera.depth = 1000;
    camera.clearFlags = CameraClearFlags::solidColor;
    camera.backgroundColor = Color::magenta;
    const auto aim = [&] {
        const Vector3 at = guard->transform().position();
        eye.transform().SetPosition(at + Vector3{2.6, 0.9, 0});
        eye.transform().LookAt(at + Vector3{0, 0.8, 0});
    };
    // Pixels the guard covers in a square about a point, in pixels from the top left.
    const auto covered = [&](const Vector3& offset) {
        aim();
        const Vector3 p = CameraView::Of(camera, kWidth, kHeight)
                              .WorldToScreenPoint(guard->transform().position() + offset);
        const Rect r{p.x - 4, kHeight - p.y - 4, 8, 8};
        const Picture with = Shot();
        const Vector3 at = guard->transform().position();
        guard->transform().SetPosition(at + Vector3{0, -500, 0});
        const Picture without = Shot();
        guard->transform().SetPosition(at);
        return Differing(with, without, r);
    };
    const Vector3 head{0, 1.65, 0}, floor{0.6, 0.15, 0};
    EXPECT_GT(covered(head), 20) << "a standing guard's head";
    health->TakeHit(10000);
    for (int i = 0; i < 90; ++i) session_->Frame();
    ASSERT_TRUE(guard->activeInHierarchy()) << "the body is gone before it could be seen";
    EXPECT_LT(covered(head), 4) << "still standing";
    EXPECT_GT(covered(floor) + covered(Vector3{-0.6, 0.15, 0}) + covered(Vector3{0, 0.15, 0.6}) +
                  covered(Vector3{0, 0.15, -0.6}),
              20)
        << "nothing of it lies on the floor";
}

// The shop shows each item with its picture, its name and its price where the layout puts them.
TEST_F(ScenePicturesTest, TheShopShowsAnItemsPictureNameAndPrice) {
    Start("MainMenu");
    ASSERT_TRUE(FrameUntil([&] {
        GameObject* play = Find("Canvas/MainMenuPanel/ModePanel/PlayBtn");
        return play && play->activeInHierarchy();
    }));
    for (int i = 0; i < 30; ++i) session_->Frame();
    ASSERT_TRUE(Find("Canvas/MainMenuPanel/ModePanel/PlayBtn")->GetComponent<Button>()->Click());
    const std::string item = "Canvas/WeaponSelectionPanel/ItemArea/PrimaryList/SMG";
    GameObject* price = Find(item + "/Price");
    ASSERT_NE(price, nullptr);
    ASSERT_TRUE(FrameUntil([&] { return price->activeInHierarchy(); }));
    for (int i = 0; i < 60; ++i) session_->Frame();
    EXPECT_EQ(price->GetComponent<Text>()->text(), "40");
    // Each part leaves its own pixels: drawn without it, its rectangle changes; the price's ink
    // is gold.
    for (const char* part : {"/Price", "/Label", "/Picture"}) {
        GameObject* shown = Find(item + part);
        ASSERT_NE(shown, nullptr) << part;
        const Rect r = ScreenRect(*shown);
        const Picture with = Shot();
        shown->SetActive(false);
        const Picture without = Shot();
        shown->SetActive(true);
        EXPECT_GT(Differing(with, without, r), 15) << part << " leaves nothing to see";
        if (shown != price) continue;
        double red = 0, blue = 0;
        for (int y = static_cast<int>(r.y); y < r.yMax(); ++y)
            for (int x = static_cast<int>(r.x); x < r.xMax(); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
                if (std::equal(&with.rgba[i], &with.rgba[i] + 3, &without.rgba[i])) continue;
                red += with.rgba[i];
                blue += with.rgba[i + 2];
            }
        EXPECT_GT(red, blue * 1.5) << "the price is not in gold";
    }
}

}  // namespace
}  // namespace hl
