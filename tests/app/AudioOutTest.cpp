// `heistline play --audio-out`: the run's mix in a wave file, time-aligned to the run's real
// time, so a sound the trace shows at real time t is heard t seconds into the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/ProgramRun.h"
#include "platform/audio/al/WavFile.h"
#include "support/sound/SoundMeasure.h"

namespace hl::test {
namespace {

TEST(AudioOutTest, TheClicksOfTheMenuAreHeardWhenTheTraceSaysTheyPlayed) {
    ProgramRun program;
    const std::filesystem::path wav = program.dir() / "run.wav",
                                trace = program.dir() / "run.jsonl";
    const ProgramResult run = program.Run(
        {"play", "--headless", "--fresh", "--profile", (program.dir() / "profile.db").string(),
         "--max-seconds", "30", "--audio-out", wav.string(), "--trace", trace.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<double> clicks;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e["kind"] == "audio" && e["op"] == "oneshot" && e["clip"] == "ButtonClick")
            clicks.push_back(e["rt"]);
    }
    ASSERT_GE(clicks.size(), 2u);
    std::string error;
    const std::optional<WavData> mix = ReadWav(wav, error);
    ASSERT_TRUE(mix) << error;
    EXPECT_NEAR(mix->seconds(), 30, 0.1) << "the whole run, in real time";
    const SoundMeasure m(mix->samples, mix->channels, mix->rate);
    // The menu's music sounds under the clicks; a click's bright edge stands out above 2.5 kHz,
    // where the music (low-passed at 1.2 kHz) hardly reaches.
    for (double t : clicks) {
        SCOPED_TRACE(t);
        EXPECT_GT(m.RmsAbove(t, t + 0.04, 2500), 5 * m.RmsAbove(t - 0.3, t - 0.05, 2500) + 0.001);
    }
}

TEST(AudioOutTest, TheMenuMusicPlaysFromTheMainMenusFirstFrame) {
    ProgramRun program;
    const std::filesystem::path wav = program.dir() / "run.wav",
                                trace = program.dir() / "run.jsonl";
    const ProgramResult run =
        program.Run({"play", "--headless", "--start", "MainMenu", "--profile",
                     (program.dir() / "profile.db").string(), "--max-seconds", "12", "--audio-out",
                     wav.string(), "--trace", trace.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The autopilot may leave the menu: the music is listened to until another scene loads.
    std::optional<double> started;
    double left = 12;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e["kind"] == "audio" && e["op"] == "play" && e["clip"] == "MenuTheme" && !started)
            started = e["rt"].get<double>();
        if (e["kind"] == "scene" && e["phase"] == "loading" && e["name"] != "MainMenu")
            left = std::min(left, e["rt"].get<double>());
    }
    ASSERT_TRUE(started) << "the menu's music started";
    EXPECT_LT(*started, 1) << "as the menu wakes";
    std::string error;
    const std::optional<WavData> mix = ReadWav(wav, error);
    ASSERT_TRUE(mix) << error;
    const SoundMeasure m(mix->samples, mix->channels, mix->rate);
    // The theme's bass walks D, B flat, C and A, a second each, under its melody.
    const double bass[] = {73.42, 58.27, 65.41, 55};
    ASSERT_GT(left - *started, 4) << "four bars in the menu";
    for (int bar = 0; *started + bar + 1 <= left; ++bar) {
        const double at = *started + bar + 0.3;
        SCOPED_TRACE(testing::Message() << at << " s");
        EXPECT_NEAR(m.DominantFrequency(at, at + 0.5, 40, 90), bass[bar / 2 % 4], 4);
        EXPECT_GT(m.RmsBetween(at, at + 0.5, 200, 1000), 0.005) << "the melody sounds";
    }
}

}  // namespace
}  // namespace hl::test
