// `heistline play --audio-out`: the run's mix in a wave file, time-aligned to the run's real
// time, so a sound the trace shows at real time t is heard t seconds into the file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/ProgramRun.h"
#include "platform/audio/al/WavFile.h"
#include "support/sound/SoundMeasure.h"

namespace hl::test {
namespace {

TEST(AudioOutTest, TheClicksOfTheMenuAreHeardWhenTheTraceSaysTheyPlayed) {
    ProgramRun program;
    const std::filesystem::path wav = program.dir() / "run.wav", trace = program.dir() / "run.jsonl";
    const ProgramResult run = program.Run({"play", "--headless", "--fresh", "--profile",
                                           (program.dir() / "profile.db").string(),
                                           "--max-seconds", "30", "--audio-out", wav.string(),
                                           "--trace", trace.string()});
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
    for (double t : clicks) {
        SCOPED_TRACE(t);
        EXPECT_GT(m.Rms(t, t + 0.04), 5 * m.Rms(t - 0.3, t - 0.05) + 0.005);
    }
}

}  // namespace
}  // namespace hl::test
