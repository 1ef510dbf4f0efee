// The game's own scenes as a player sees them, drawn offscreen: the splash's loading percentage,
// a cutscene fading from black and back to black, and the bank opening's split screen showing two
// views side by side.
#include <gtest/gtest.h>

#include <memory>

#include "app/Expectations.h"
#include "app/Session.h"
#include "app/window/OffscreenView.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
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
            if (e.object == &object) return {e.rect.x, kHeight - e.rect.yMax(), e.rect.width, e.rect.height};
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

}  // namespace
}  // namespace hl
