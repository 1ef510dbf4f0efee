// The sounds file and the generator: the game's content makes every clip it names, the same
// bytes twice; a broken sounds file or a line without a voice is named with file and place, and
// nothing is made.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/audio/al/WavFile.h"
#include "support/ScratchDir.h"

namespace hl::test {
namespace {

// Runs the generator script as a child process and judges it from outside, by its exit code, its
// stderr text and the files it leaves in a scratch folder. The tests all go through MakeSounds.
// Two of them feed it the content of the source tree, found two folders above the test data, and
// read the clips back. The parameterised suite instead writes a tiny content folder for each
// broken sounds file, puts together from the string fragments further down, and looks for one line
// in the report.
const std::filesystem::path kSource =
    std::filesystem::path(HEISTLINE_TEST_DATA).parent_path().parent_path();

// A real exit code is never negative, so a status still at -1 means the command did not run or was
// ended by a signal.
struct Generated {
    int status = -1;
    std::string err;
};

// Goes through the shell, so the single quotes keep a path with spaces in one argument. The
// scratch folder must already exist, since the shell opens the stderr file there before the script
// starts.
Generated MakeSounds(const std::filesystem::path& content, const std::filesystem::path& out,
                     const std::filesystem::path& scratch, bool check = false) {
    const std::filesystem::path err = scratch / "stderr";
    const std::string command = "python3 '" + (kSource / "scripts" / "make-sounds").string() +
                                "' --content '" + content.string() + "' --out '" + out.string() +
                                "'" + (check ? " --check" : "") + " 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Generated result;
    // The raw value is a wait status, not an exit code: on Linux an exit with 1 arrives as 256.
    // WEXITSTATUS only means something once WIFEXITED has confirmed a normal exit.
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    return result;
}

// A file that cannot be opened gives an empty string and no error, so a caller has to check the
// size before it trusts a comparison.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SoundsFileTest, TheGamesContentMakesEveryClipItNamesTheSameBytesTwice) {
    ScratchDir scratch("heistline-sounds");
    const Generated first = MakeSounds(kSource / "content", scratch.path() / "a", scratch.path());
    // Both runs redirect to the same stderr file. That works because MakeSounds has read the first
    // report into its result before the second run overwrites it.
    const Generated second = MakeSounds(kSource / "content", scratch.path() / "b", scratch.path());
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    int clips = 0;
    // Every file of the scenes, included ones too: the clips are declared wherever the assets are.
    for (const auto& file :
         std::filesystem::recursive_directory_iterator(kSource / "content" / "scenes")) {
        if (!file.is_regular_file() || file.path().extension() != ".json") continue;
        const nlohmann::json scene = nlohmann::json::parse(std::ifstream(file.path()));
        // The key checks come first because operator[] on a const json object must not be used
        // with a missing key.
        if (!scene.contains("assets") || !scene["assets"].contains("audio")) continue;
        for (const auto& clip : scene["assets"]["audio"]) {
            const std::string name = clip["name"];
            SCOPED_TRACE(name);
            const std::string made = Bytes(scratch.path() / "a" / (name + ".wav"));
            // A plain PCM WAV header takes 44 bytes, so a larger file holds at least some sound.
            // This check also catches a clip that was not made: two missing files would both read
            // as empty and pass the comparison below.
            EXPECT_GT(made.size(), 44u);
            EXPECT_EQ(made, Bytes(scratch.path() / "b" / (name + ".wav")));
            ++clips;
        }
    }
    // Without this the test would pass with nothing checked if no scene declared a clip.
    EXPECT_GT(clips, 0);
}

// A loop built to loop: its recipe's length exactly, and no jump where the end runs into the
// start larger than the biggest step from one sample to the next inside the clip.
TEST(SoundsFileTest, TheLoopsRunOnAcrossTheirLoopPoint) {
    ScratchDir scratch("heistline-sounds");
    ASSERT_EQ(MakeSounds(kSource / "content", scratch.path(), scratch.path()).status, 0);
    const nlohmann::json sounds =
        nlohmann::json::parse(std::ifstream(kSource / "content" / "sounds.json"));
    int loops = 0;
    for (const auto& [name, recipe] : sounds["clips"].items()) {
        // The flag is optional in a recipe, and one without it counts as not looping.
        if (!recipe.value("loop", false)) continue;
        SCOPED_TRACE(name);
        ++loops;
        std::string error;
        const std::optional<WavData> wav = ReadWav(scratch.path() / (name + ".wav"), error);
        ASSERT_TRUE(wav) << error;
        // The expected count uses the rate read from the file itself, rounded to the nearest
        // sample: one second at 22050 is 22050 samples, and 0.3333 seconds is 7349.265, so 7349.
        EXPECT_EQ(
            wav->samples.size(),
            static_cast<std::size_t>(std::lround(recipe["length"].get<double>() * wav->rate)));
        int inside = 0;
        // For samples 0, 3, 5, 2 the steps are 3, 2 and 3, so the biggest is 3. The jump from the
        // last sample back to the first is 2, and that loop would pass.
        for (std::size_t i = 1; i < wav->samples.size(); ++i)
            inside = std::max(inside, std::abs(wav->samples[i] - wav->samples[i - 1]));
        EXPECT_LE(std::abs(wav->samples.front() - wav->samples.back()), inside);
    }
    EXPECT_GT(loops, 0);
}

// A scratch content folder: one scene naming a spoken line and the ring, and a sounds file.
struct Case {
    const char* name;
    const char* sounds;
    const char* expected;  // a line of the generator's report
};

// The dialogue and the voice clip at the same place in their lists belong together, which makes
// Rook the speaker of RookLine. Ring is in no voice list, so it needs a recipe in the sounds file.
constexpr const char* kScene = R"({
  "assets": {"audio": [{"name": "RookLine", "length": 2}, {"name": "Ring", "length": 1}]},
  "objects": [{"name": "Cut", "components": [{"type": "X", "fields": {
    "dialogues": ["Rook: East gallery."], "voiceClips": ["RookLine"]}}]}]
})";

// One member of the "clips" object without braces around it, so that it can be joined with others.
constexpr const char* kGoodRing =
    R"("Ring": {"length": 1, "layers": [{"wave": "sine", "freq": 440, "gain": 0.5}]})";

class BrokenSoundsTest : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenSoundsTest, IsNamedWithFileAndPlaceAndMakesNothing) {
    ScratchDir scratch("heistline-sounds");
    const std::filesystem::path content = scratch.path() / "content";
    std::filesystem::create_directories(content / "scenes");
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before the generator starts.
    std::ofstream(content / "scenes" / "Cut.json") << kScene;
    std::ofstream(content / "sounds.json") << GetParam().sounds;
    const Generated run = MakeSounds(content, scratch.path() / "out", scratch.path());
    // An uncaught Python exception also exits with 1, so it is the report text checked next that
    // shows the generator refused the input for the right reason.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().expected), std::string::npos) << run.err;
    // The test never creates this folder itself, so even an empty one would mean the generator had
    // begun to write.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "out"));
}

const std::string kVoices = R"("voices": {"Rook": {"pitch": 50, "speed": 160, "variant": "m1"}},)";
// Opens the JSON object and leaves it open; each string built on it has to close it. It must stay
// above them, because these constants are initialised in the order they are written.
const std::string kHead = R"({"rate": 22050, "phone": {"low": 300, "high": 3400}, )";
const std::string kNoSpeaker = kHead + R"("voices": {}, "clips": {)" + kGoodRing + "}}";
const std::string kBadWave =
    kHead + kVoices +
    R"("clips": {"Ring": {"length": 1, "layers": [{"wave": "buzz", "freq": 440}]}}})";
const std::string kNoRecipe = kHead + kVoices + R"("clips": {}})";
const std::string kSpokenRecipe = kHead + kVoices + R"("clips": {)" + kGoodRing +
                                  R"(, "RookLine": {"length": 1, "layers": [{"wave": "noise"}]}}})";
// At 440.5 Hz a clip of one second ends after 440 and a half cycles, so its end does not meet its
// start. The good ring's 440 Hz would fit exactly.
const std::string kClickingLoop =
    kHead + kVoices +
    R"("clips": {"Ring": {"length": 1, "loop": true, "layers": [{"wave": "sine", "freq": 440.5}]}}})";
const std::string kBadPitch =
    kHead + R"("voices": {"Rook": {"pitch": 120, "speed": 160, "variant": "m1"}}, "clips": {)" +
    kGoodRing + "}}";
const std::string kUnknownKey =
    kHead + kVoices +
    R"("clips": {"Ring": {"length": 1, "volume": 2, "layers": [{"wave": "sine", "freq": 440}]}}})";

// The cases keep bare pointers into the strings above, which live as long as the program. An
// expected text may leave out the file name, since the test searches for it anywhere in the
// report.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSoundsTest,
    ::testing::Values(
        Case{"NoVoice", kNoSpeaker.c_str(),
             "content/sounds.json: /voices: no voice for Rook, who speaks RookLine"},
        Case{"UnknownWave", kBadWave.c_str(),
             "content/sounds.json: /clips/Ring/layers/0/wave: expected one of sine"},
        Case{"NoRecipe", kNoRecipe.c_str(), "content/sounds.json: /clips: no recipe for Ring"},
        Case{"RecipeForASpokenClip", kSpokenRecipe.c_str(), "/clips/RookLine: the clip is spoken"},
        Case{"LoopThatClicks", kClickingLoop.c_str(),
             "/clips/Ring/layers/0/freq: a looping clip's tone makes whole cycles"},
        Case{"PitchOutOfRange", kBadPitch.c_str(),
             "/voices/Rook/pitch: expected an espeak-ng pitch from 0 to 99, got 120"},
        Case{"UnknownKey", kUnknownKey.c_str(), "/clips/Ring/volume: unknown key"},
        Case{"NotJson", "{", "content/sounds.json: (file): cannot be read as JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hl::test
