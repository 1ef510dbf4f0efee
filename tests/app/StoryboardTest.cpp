// The storyboard: which labels and screens make a moment, when each picture is taken (a scene a
// few frames in and after its fade from black, a line once typed out, a complete screen once in),
// the page that shows them with their timeline lines, and a run of `play --storyboard`.
#include <gtest/gtest.h>

#include "app/ProgramRun.h"
#include "app/Storyboard.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

using test::ReadFile;

TEST(StoryboardMomentTest, LabelsAndScreensByTheirNames) {
    using M = Storyboard::Moment;
    // Each path goes through both functions, so a row also proves what a path is not: a label is
    // no screen and a screen is no line. The button under MissionCompletePanel shows that a child
    // of a screen does not count as one.
    const struct {
        const char* path;
        M text, shown;
    } cases[] = {
        {"Canvas/ObjectivePanel/ObjectiveText", M::objective, M::none},
        {"Canvas/ChatPanel/ChatText", M::line, M::none},
        {"Canvas/Intro/Caption", M::line, M::none},
        {"Canvas/TpsCanvas/CashText", M::none, M::none},
        {"Canvas/MissionCompletePanel", M::none, M::screen},
        {"Canvas/MissionFailPanel", M::none, M::screen},
        {"Canvas/MissionCompletePanel/TapToContinueBtn", M::none, M::none},
        {"Canvas/HUD/Subtitle", M::line, M::none},
        {"Canvas/LoadingScreen", M::none, M::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Storyboard::TextMoment(c.path), c.text) << c.path;
        EXPECT_EQ(Storyboard::ShownMoment(c.path), c.shown) << c.path;
    }
    // The fade is the image object itself; an object below it does not match.
    EXPECT_TRUE(Storyboard::IsFade("Canvas/FadeImage"));
    EXPECT_FALSE(Storyboard::IsFade("Canvas/FadeImage/Label"));
}

// Draws a plain picture of its size and counts the frames it drew, as a view on the engine does.
class CountingView final : public View {
public:
    // Keeps a reference to the caller's counter, so the counter has to outlive the view.
    CountingView(int& draws) : draws_(draws) {}
    void Draw(Engine&) override { ++draws_; }
    Picture ReadPixels() override {
        // 32 * 18 * 4 = 2304 bytes, four to a pixel, all of them 90. The cast comes first so that
        // the product is computed as size_t.
        return {width(), height(),
                std::vector<std::uint8_t>(static_cast<std::size_t>(width()) * height() * 4, 90)};
    }
    int width() const override { return 32; }
    int height() const override { return 18; }

private:
    int& draws_;
};

// Drives the board by hand: Event feeds it trace events stamped from the engine's clock and scene,
// and Frames lets time pass. Pictures are taken during Frames, so a test needs both.
class StoryboardTest : public ::testing::Test {
protected:
    StoryboardTest() : board(scratch.path() / "board", std::make_unique<CountingView>(draws)) {
        engine.ResetScene("Gameplay");
    }
    void Event(const std::string& kind, nlohmann::json data) {
        TraceEvent e;
        e.frame = engine.clock().frameCount();
        e.rt = engine.clock().unscaledTime();
        e.scene = engine.activeScene().name();
        e.kind = kind;
        e.data = std::move(data);
        board.Record(e);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(1.0 / 60);
            // Comes after the engine's frame, so the board sees the clock and scene as that frame
            // left them.
            board.AfterFrame(engine);
        }
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const auto& p : board.pictures()) out.push_back(p.caption);
        return out;
    }

    test::ScratchDir scratch;
    Engine engine;
    // Must stay above the board, as must the scratch folder: members are built in the order they
    // are declared, and the board's initializer uses both.
    int draws = 0;
    Storyboard board;
};

TEST_F(StoryboardTest, ASceneIsTakenAFewFramesInAndAfterItsFadeFromBlack) {
    Frames(1);
    Event("scene", {{"name", "Gameplay"}, {"phase", "activated"}});
    Event("active", {{"path", "Canvas/FadeImage"}, {"value", true}});
    // Goes 20 frames past the normal delay, so a picture that ignored the fade would have been
    // taken by now.
    Frames(Storyboard::kSceneDelayFrames + 20);
    EXPECT_EQ(draws, 0) << "taken while the fade still showed";
    Event("active", {{"path", "Canvas/FadeImage"}, {"value", false}});
    // The delay is counted anew from the end of the fade, so the picture is due exactly
    // kSceneDelayFrames after this frame.
    const std::int64_t faded = engine.clock().frameCount();
    Frames(Storyboard::kSceneDelayFrames);
    ASSERT_EQ(board.pictureCount(), 1u);
    EXPECT_EQ(board.pictures()[0].frame, faded + Storyboard::kSceneDelayFrames);
    EXPECT_EQ(board.pictures()[0].caption, "scene Gameplay");
    EXPECT_EQ(draws, 1);
}

TEST_F(StoryboardTest, ALineTypedLetterByLetterIsOnePictureOnceItSettles) {
    Frames(1);
    for (const char* typed : {"V", "Va", "Van", "Vance: go"}) {
        Event("text", {{"path", "Canvas/ChatPanel/ChatText"}, {"value", typed}});
        // Each change restarts the wait. The check for no draws needs these 3 frames to be fewer
        // than kTextSettleFrames.
        Frames(3);
    }
    EXPECT_EQ(draws, 0);
    Frames(Storyboard::kTextSettleFrames);
    EXPECT_EQ(Captions(), std::vector<std::string>{"line: Vance: go"});
    // Its timeline reads as the whole line, once.
    ASSERT_EQ(board.pictures()[0].timeline.size(), 1u);
    EXPECT_NE(board.pictures()[0].timeline[0].find("Canvas/ChatPanel/ChatText = \"Vance: go\""),
              std::string::npos)
        << board.pictures()[0].timeline[0];
    // Other labels and an emptied line make no picture.
    Event("text", {{"path", "Canvas/TpsCanvas/CashText"}, {"value", "$500"}});
    Event("text", {{"path", "Canvas/ChatPanel/ChatText"}, {"value", ""}});
    // Twice the settle time, so a picture wrongly scheduled by either event would show up in the
    // count.
    Frames(Storyboard::kTextSettleFrames * 2);
    EXPECT_EQ(board.pictureCount(), 1u);
}

TEST_F(StoryboardTest, ObjectivesAndScreensAreTakenAndWhatWasDueInAGoneSceneIsNot) {
    Frames(1);
    Event("text", {{"path", "Canvas/ObjectivePanel/ObjectiveText"}, {"value", "Reach the van"}});
    Event("active", {{"path", "Canvas/MissionCompletePanel"}, {"value", true}});
    Frames(Storyboard::kScreenDelayFrames);
    // An objective's caption has a prefix and the text, a screen's is the last part of its path.
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"objective: Reach the van", "MissionCompletePanel"}));
    Event("text", {{"path", "Canvas/ObjectivePanel/ObjectiveText"}, {"value", "Escape"}});
    // The scene changes before "Escape" has settled, so its pending picture is dropped and the
    // count stays at two.
    engine.ResetScene("MainMenu");
    Frames(Storyboard::kTextSettleFrames);
    EXPECT_EQ(board.pictureCount(), 2u);
}

TEST_F(StoryboardTest, ThePageShowsThePicturesInOrderWithTheirLines) {
    Frames(1);
    Event("scene", {{"name", "Gameplay"}, {"phase", "activated"}});
    Frames(Storyboard::kSceneDelayFrames);
    // The value holds "<", ">" and "&" to check that captions are escaped for HTML.
    Event("text", {{"path", "Canvas/ObjectivePanel/ObjectiveText"}, {"value", "Get <out> & run"}});
    Frames(Storyboard::kTextSettleFrames);
    // The page is read after Finish. Pictures are numbered from 0001 in the order they were taken.
    board.Finish();
    const std::string page = ReadFile(board.folder() / "index.html");
    const std::size_t first = page.find("<img src=\"0001.png\"");
    const std::size_t second = page.find("<img src=\"0002.png\"");
    ASSERT_NE(first, std::string::npos) << page;
    ASSERT_NE(second, std::string::npos) << page;
    EXPECT_LT(first, second);
    EXPECT_NE(page.find("scene   Gameplay activated"), std::string::npos);
    EXPECT_NE(page.find("objective: Get &lt;out&gt; &amp; run"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(board.folder() / "0002.png"));
}

TEST(StoryboardRunTest, PlayWritesPicturesOfTheRunAndItsPage) {
    test::ProgramRun program;
    const std::filesystem::path board = program.dir() / "board";
    const test::ProgramResult result =
        program.Run({"play", "--fresh", "--profile", (program.dir() / "profile.db").string(),
                     "--max-seconds", "25", "--storyboard", board.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("storyboard: "), std::string::npos) << result.out;
    const std::string page = ReadFile(board / "index.html");
    // The splash, the intro and its narration, then the menu, in that order.
    std::size_t at = 0;
    // Each search starts where the last one matched, which is what checks the order. After a miss
    // the position stays, so the remaining moments are still looked for.
    for (const char* moment : {"scene Splash", "scene IntroScene", "line: ", "scene MainMenu"}) {
        const std::size_t found = page.find(moment, at);
        EXPECT_NE(found, std::string::npos) << moment;
        if (found != std::string::npos) at = found;
    }
    const std::optional<Picture> first = Picture::LoadPng(board / "0001.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 1280);
    EXPECT_EQ(first->height, 720);
    // Averages the whole picture. Pure black would sum to 0 over the three channels, so even a
    // small logo on a dark ground can pass 0.05.
    const Color mean = first->MeanColor({0, 0, 1280, 720});
    EXPECT_GT(mean.r + mean.g + mean.b, 0.05) << "the splash is not black";
}

}  // namespace
}  // namespace hl
