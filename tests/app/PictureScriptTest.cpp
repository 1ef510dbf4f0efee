// Scripted sessions that take pictures: reading the view size, screenshot steps and picture
// checks; then runs of the program on small scenes of shapes, a split screen and a fade, whose
// pictures are measured, repeat exactly from run to run, and fail in the script's own terms.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ProgramRun.h"
#include "app/Script.h"
#include "platform/render/Picture.h"

namespace hl {
namespace {

using nlohmann::json;
using test::ProgramResult;
using test::ProgramRun;
using test::ReadFile;
using test::TestData;

// Checks picture steps at two levels. The parse test feeds JSON straight to ParseScript and
// inspects what comes back. The fixture's tests run the built program instead, on a stored script
// or one they write, with the scratch folder as the picture folder, and judge the exit status, the
// error text and the PNG files left behind. Runs within one test share that folder, so a picture
// saved by an earlier run can be the reference of a later one.
TEST(PictureScriptParseTest, ScreenshotsAndPictureChecksKeepWhatTheyMeasure) {
    const Script script = ParseScript(json::parse(R"({"view": [640, 360], "steps": [
        {"screenshot": "menu/first.png"},
        {"expect": {"scene": "MainMenu",
                    "pixels": [{"rect": [0, 0.5, 1, 0.5], "color": [1, 0.5, 0], "tolerance": 0.1},
                               {"object": "Canvas/Bar", "color": [0, 0, 0, 0.5]}],
                    "image": "menu/first.png"}},
        {"wait": 1}
    ]})"));
    EXPECT_EQ(script.viewWidth, 640);
    EXPECT_EQ(script.viewHeight, 360);
    EXPECT_TRUE(script.needsView());
    EXPECT_EQ(std::get<ScreenshotAction>(script.steps[0].action).file, "menu/first.png");
    const auto& expect = std::get<ExpectAction>(script.steps[1].action);
    ASSERT_EQ(expect.conditions.size(), 1u);
    ASSERT_EQ(expect.pixels.size(), 2u);
    EXPECT_EQ(expect.pixels[0].pointer, "/steps/1/expect/pixels/0");
    EXPECT_EQ(expect.pixels[0].region, (Rect{0, 0.5, 1, 0.5}));
    // Three numbers give an opaque colour with the alpha flag off; the second check's four numbers
    // turn the flag on.
    EXPECT_EQ(expect.pixels[0].color, (Color{1, 0.5, 0, 1}));
    EXPECT_FALSE(expect.pixels[0].alpha);
    EXPECT_EQ(expect.pixels[0].tolerance, 0.1);
    EXPECT_EQ(expect.pixels[1].object, "Canvas/Bar");
    EXPECT_TRUE(expect.pixels[1].alpha);
    // The second check states no tolerance and so gets 0.05.
    EXPECT_EQ(expect.pixels[1].tolerance, 0.05);
    ASSERT_TRUE(expect.image);
    EXPECT_EQ(expect.image->pointer, "/steps/1/expect/image");

    // A step that looks only at the scene name asks for no view, yet the size still reads as its
    // default, 1280 by 720.
    const Script headless = ParseScript(json::parse(R"({"steps": [{"expect": {"scene": "A"}}]})"));
    EXPECT_FALSE(headless.needsView());
    EXPECT_EQ(headless.viewWidth, 1280);
    EXPECT_EQ(headless.viewHeight, 720);
}

// The program on the picture scenes (tests/data/pictures), saving into its scratch folder.
class PictureRunTest : public ::testing::Test {
protected:
    // Pointing --pictures at the scratch folder lets a test find a saved file by the bare name its
    // script used.
    ProgramResult Run(const std::string& script) const {
        return program.Run({"run", script, "--content", TestData("pictures"), "--pictures",
                            program.dir().string()});
    }
    ProgramResult RunData(const std::string& name) const {
        return Run(TestData("scripts/pictures/" + name + ".json"));
    }
    // A script written into the scratch folder.
    std::string Script(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = program.dir() / (name + ".json");
        // The stream is a temporary, closed at the end of this statement, so the text is written
        // out before the program is started on it.
        std::ofstream(file) << text;
        return file.string();
    }

    ProgramRun program;
};

TEST_F(PictureRunTest, TheShapesSplitScreenAndFadeScriptsPass) {
    for (const char* name : {"shapes", "split", "fade"}) {
        const ProgramResult result = RunData(name);
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_EQ(result.err, "") << name;
    }
    const std::optional<Picture> faded = Picture::LoadPng(program.dir() / "faded.png");
    ASSERT_TRUE(faded);
    EXPECT_EQ(faded->width, 160);
    EXPECT_EQ(faded->height, 90);
}

// The software renderer draws the same picture every time: byte-identical files from two runs.
TEST_F(PictureRunTest, TwoRunsSaveTheSamePictures) {
    for (const char* name : {"shapes", "split"}) {
        ASSERT_EQ(RunData(name).status, 0) << name;
        const std::string file = (program.dir() / (std::string(name) + ".png")).string();
        const std::string first = ReadFile(file);
        ASSERT_FALSE(first.empty()) << name;
        // Without this, a second run that saved nothing would be compared with the first run's own
        // file and pass.
        std::filesystem::remove(file);
        ASSERT_EQ(RunData(name).status, 0) << name;
        EXPECT_TRUE(ReadFile(file) == first) << name << ": the second run drew another picture";
    }
}

TEST_F(PictureRunTest, AFailedPixelCheckSaysWhereWhatWasExpectedAndWhatItMeasured) {
    // Both checks ask for the same dark red. The left corner has it: 0.05 is stored as 13 of 255,
    // which reads back as 0.051, inside the tolerance of 0.01. The right corner is blue, so the
    // error must name index 1, not 0.
    const std::string script = Script("wrong", R"({"scene": "Split", "view": [64, 36], "steps": [
        {"waitFrames": 1},
        {"expect": {"pixels": [{"rect": [0, 0, 0.1, 0.2], "color": [0.4, 0.05, 0.05], "tolerance": 0.01},
                               {"rect": [0.9, 0, 0.1, 0.2], "color": [0.4, 0.05, 0.05], "tolerance": 0.01}]}}]})");
    const ProgramResult result = Run(script);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, script +
                              ": /steps/1/expect/pixels/1: expected the mean colour of [0.9, 0, "
                              "0.1, 0.2] of the picture to be [0.400, 0.050, 0.050] within 0.01, "
                              "it is [0.051, 0.051, 0.400]\n");
}

TEST_F(PictureRunTest, AnObjectRegionIsWhereTheLayoutPutsIt) {
    // The Swatch check has to pass for the run to reach the last step. Box has no place on a live
    // canvas to measure, so the message gives that reason instead of a colour. The 0.05 it prints
    // is the default tolerance.
    const std::string script =
        Script("objects", R"({"scene": "Shapes", "view": [320, 180], "steps": [
        {"waitFrames": 1},
        {"expect": {"pixels": [{"object": "Canvas/Swatch", "color": [0.9, 0.6, 0.1], "tolerance": 0.01}]}},
        {"expect": {"pixels": [{"object": "Box", "color": [1, 1, 1]}]}}]})");
    const ProgramResult result = Run(script);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, script +
                              ": /steps/2/expect/pixels/0: expected the mean colour of Box to be "
                              "[1.000, 1.000, 1.000] within 0.05, it is not on a live canvas\n");
}

TEST_F(PictureRunTest, AnImageCheckComparesPixelForPixelAndKeepsWhatItSaw) {
    // This run leaves split.png in the scratch folder, where the next script looks for its
    // reference.
    ASSERT_EQ(RunData("split").status, 0);
    const std::string script =
        Script("compare", R"({"scene": "Shapes", "view": [320, 180], "steps": [
        {"waitFrames": 1}, {"expect": {"image": "split.png"}}]})");
    const ProgramResult result = Run(script);
    EXPECT_EQ(result.status, 1);
    const std::string reference = (program.dir() / "split.png").string();
    EXPECT_NE(result.err.find(script + ": /steps/1/expect/image: expected the picture to equal " +
                              reference + ", "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("pixel(s) differ, the first at (0, 0) from the top left: expected "
                              "[102, 13, 13, 255], it is [26, 31, 51, 255] (saved as " +
                              reference + ".actual.png)"),
              std::string::npos)
        << result.err;
    // The suffix is added to the full reference name, giving split.png.actual.png, so the
    // reference itself is not overwritten.
    const std::optional<Picture> actual = Picture::LoadPng(reference + ".actual.png");
    ASSERT_TRUE(actual);
    EXPECT_EQ(actual->width, 320);

    // With no reference to compare, the step still fails under its own pointer; the rest of the
    // message is left open.
    const std::string missing = Script("missing", R"({"scene": "Shapes", "steps": [
        {"expect": {"image": "none.png"}}]})");
    EXPECT_NE(Run(missing).err.find("/steps/0/expect/image: expected the picture to equal"),
              std::string::npos);
}

}  // namespace
}  // namespace hl
