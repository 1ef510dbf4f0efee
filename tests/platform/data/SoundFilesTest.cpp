// The clips' lengths come from their sound files: the folder found for a content folder, the
// lengths read from the wave headers when a scene loads, and a clear error for a clip that has
// neither a file nor a declared length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/al/OggFile.h"
#include "platform/audio/al/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SoundFiles.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

using test::ScratchDir;
using test::WriteFile;

// An installed layout: <root>/content/scenes and <root>/sounds.
class SoundFilesTest : public ::testing::Test {
protected:
    SoundFilesTest() {
        WriteFile(content() / "scenes" / "Menu.json", R"({
  "assets": {"audio": [{"name": "Click"}, {"name": "Theme", "length": 9}]},
  "objects": [{"name": "Menu"}]
})");
        WriteFile(sounds() / "sounds.json", "{}");
        Wav("Click", 22050, 1, 0.35);
    }
    std::filesystem::path content() const { return root.path() / "content"; }
    std::filesystem::path sounds() const { return root.path() / "sounds"; }
    void Wav(const std::string& name, int rate, int channels, double seconds) const {
        WavData data{rate, channels, {}};
        data.samples.assign(static_cast<std::size_t>(seconds * rate) * channels, 0);
        ASSERT_TRUE(WriteWav(sounds() / (name + ".wav"), data));
    }

    ScratchDir root;
};

TEST_F(SoundFilesTest, TheSoundsFolderIsTheOneBesideTheContent) {
    EXPECT_EQ(SoundsOf(content()), sounds());
    EXPECT_EQ(SoundsOf(content().string() + "/"), sounds());
    // A content folder without sounds beside it has none (a test's fixture)...
    EXPECT_EQ(SoundsOf(root.path() / "fixture" / "content"), std::nullopt);
    // ...and the game's own content, built from the source tree, has the build's.
    EXPECT_EQ(SoundsOf(HEISTLINE_CONTENT_DIR), std::filesystem::path(HEISTLINE_SOUNDS_DIR));
}

TEST_F(SoundFilesTest, TheLengthIsTheFilesWhateverItsRateAndChannels) {
    struct Case {
        int rate, channels;
        double seconds;
    };
    for (const Case& c : {Case{22050, 1, 0.35}, Case{44100, 2, 1.5}, Case{8000, 1, 3.0}}) {
        SCOPED_TRACE(c.rate);
        Wav("Line", c.rate, c.channels, c.seconds);
        std::string error;
        const std::optional<double> seconds = WavSeconds(sounds() / "Line.wav", error);
        ASSERT_TRUE(seconds) << error;
        EXPECT_NEAR(*seconds, c.seconds, 1.0 / c.rate);
    }
}

TEST_F(SoundFilesTest, ASceneLoadedFromTheContentTakesTheLengthsOfItsFiles) {
    Engine engine({.scenes = ContentScenes(content())});
    const auto op = engine.LoadSceneAsync("Menu");
    for (int frame = 0; frame < 20 && !op->isDone(); ++frame) engine.Frame(1.0 / 60);
    ASSERT_TRUE(op->isDone());
    const AudioClip* click = engine.assets().Find<AudioClip>("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_NEAR(click->length, 0.35, 1e-4);
    // No file: the declared length stays.
    EXPECT_EQ(engine.assets().Find<AudioClip>("Theme")->length, 9);
}

TEST_F(SoundFilesTest, AClipWithoutAFileOrALengthIsAnErrorNamingTheFileItLacks) {
    WriteFile(content() / "scenes" / "Menu.json", R"({
  "assets": {"audio": [{"name": "Click"}, {"name": "Missing"}]},
  "objects": [{"name": "Menu"}]
})");
    Engine engine({.scenes = ContentScenes(content())});
    engine.LoadSceneAsync("Menu");
    try {
        engine.Frame(1.0 / 60);
        ADD_FAILURE() << "the scene loaded";
    } catch (const SceneFileError& e) {
        ASSERT_EQ(e.issues.size(), 1u);
        EXPECT_EQ(e.issues[0].file, (content() / "scenes" / "Menu.json").string());
        EXPECT_EQ(e.issues[0].pointer, "/assets/audio");
        EXPECT_NE(e.issues[0].message.find("\"Missing\" has no sound file (" +
                                           (sounds() / "Missing.wav").string() + ")"),
                  std::string::npos)
            << e.issues[0].message;
    }
}

TEST_F(SoundFilesTest, AFileThatIsNotAWaveIsAnError) {
    WriteFile(sounds() / "Click.wav", "not a wave");
    std::vector<AudioClip> clips{{"Click", 0}};
    std::vector<SceneIssue> issues;
    ReadClipLengths(clips, sounds(), "Menu.json", issues);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].message.find("not a RIFF wave file"), std::string::npos);
}

TEST_F(SoundFilesTest, TheCheckReportsEveryClipNothingMakes) {
    // With sounds for the content, a declared length does not stand in for a file.
    const std::vector<SceneIssue> issues = CheckContent(content());
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].message.find("clip \"Theme\" is named but nothing makes it"),
              std::string::npos)
        << issues[0].message;
}

}  // namespace
}  // namespace hl

namespace hl {
namespace {

// The page's sound files are Ogg Vorbis made from the wave files by sox: a clip keeps the wave
// file's length to the sample frame, and the mixer's reader gives back as many frames.
TEST_F(SoundFilesTest, AnOggVorbisClipHasItsWaveFilesLengthAndFrames) {
    for (const double seconds : {0.35, 1.0 + 37.0 / 22050}) {
        SCOPED_TRACE(seconds);
        Wav("Line", 22050, 1, seconds);
        const std::filesystem::path wav = sounds() / "Line.wav", ogg = sounds() / "Line.ogg";
        ASSERT_EQ(
            std::system(("sox -V1 '" + wav.string() + "' -C 2 '" + ogg.string() + "'").c_str()), 0);
        std::string error;
        const std::optional<double> waveSeconds = WavSeconds(wav, error);
        const std::optional<double> oggSeconds = OggSeconds(ogg, error);
        ASSERT_TRUE(waveSeconds && oggSeconds) << error;
        EXPECT_EQ(*oggSeconds, *waveSeconds);
        const std::optional<WavData> decoded = ReadClip(ogg, error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->samples.size(), ReadWav(wav, error)->samples.size());
        // Where only the Ogg file is, it is the clip's file.
        EXPECT_EQ(ClipFile(sounds(), "Line"), wav);
        std::filesystem::remove(wav);
        EXPECT_EQ(ClipFile(sounds(), "Line"), ogg);
        std::vector<AudioClip> clips{{"Line", 0}};
        std::vector<SceneIssue> issues;
        ReadClipLengths(clips, sounds(), "Menu.json", issues);
        EXPECT_TRUE(issues.empty());
        EXPECT_EQ(clips[0].length, *waveSeconds);
        std::filesystem::remove(ogg);
    }
}

TEST_F(SoundFilesTest, AnOggFileThatIsNotVorbisIsAnError) {
    struct Case {
        std::string bytes, expected;
    };
    const Case cases[] = {
        {"not an ogg", "not an Ogg file"},
        {std::string("OggS") + std::string(22, '\0') + std::string(1, '\1') + "x" +
             std::string(40, 'y'),
         "expected a Vorbis identification header"},
    };
    for (const Case& c : cases) {
        WriteFile(sounds() / "Click.ogg", c.bytes);
        std::string error;
        EXPECT_FALSE(OggSeconds(sounds() / "Click.ogg", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(ReadClip(sounds() / "Click.ogg", error));
    }
}

}  // namespace
}  // namespace hl
