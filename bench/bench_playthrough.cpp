// The whole game played by the autopilot on a fresh profile kept on disk (as a player's is), from
// the first launch through every chapter and the highway mission: the game time it plays as a
// ratio to the wall time it takes (budget at least 3,000 times faster than real time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "BenchSupport.h"
#include "app/PlayRun.h"

namespace {

constexpr double kSpeedBudget = 3000;  // game seconds per wall second, at least

hl::PlayResult played;
double fastestWallSeconds = 0;

// A folder of its own for the profile, removed afterwards.
struct ProfileFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("heistline-bench-" + std::to_string(::getpid()));
    ProfileFolder() { std::filesystem::create_directories(path); }
    ~ProfileFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void BM_WholeGame(benchmark::State& state) {
    const ProfileFolder folder;
    for (auto _ : state) {
        hl::SessionOptions options;
        options.contentDir = HEISTLINE_CONTENT_DIR;
        options.profile = folder.path / "profile.db";
        options.freshProfile = true;
        std::ostringstream timeline, problems;
        played = hl::Play(options, hl::PlayOptions{}, timeline, problems);
        if (played.stopReason != "the whole game played") break;
        if (fastestWallSeconds == 0 || played.wallSeconds < fastestWallSeconds)
            fastestWallSeconds = played.wallSeconds;
    }
    state.counters["game_s"] = played.gameSeconds;
    state.counters["wall_s"] = played.wallSeconds;
    if (played.stopReason != "the whole game played")
        state.SkipWithError(("the run stopped early: " + played.stopReason).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("whole_game_playthrough", BM_WholeGame)->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (played.stopReason != "the whole game played" || fastestWallSeconds <= 0) return 1;
    const double speed = played.gameSeconds / fastestWallSeconds;
    const bool within = speed >= kSpeedBudget;
    std::printf(
        "whole game (%d chapters, highway %s, profile on disk): %.1f s of game time in %.2f s of "
        "wall time = %.0fx real time (budget >= %.0fx) %s\n",
        played.chaptersWon, played.highwayDone ? "complete" : "not complete", played.gameSeconds,
        fastestWallSeconds, speed, kSpeedBudget, bench::Verdict(within));
    return within ? 0 : 1;
}
