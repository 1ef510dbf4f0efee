// The whole game played by the autopilot on a fresh profile, from the first launch through every
// chapter and the highway mission: the wall time it takes as a ratio to the game time it plays.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>

#include "app/PlayRun.h"

namespace {

hl::PlayResult played;

void BM_WholeGame(benchmark::State& state) {
    for (auto _ : state) {
        hl::SessionOptions options;
        options.contentDir = HEISTLINE_CONTENT_DIR;
        options.memoryProfile = true;
        std::ostringstream timeline, problems;
        played = hl::Play(options, hl::PlayOptions{}, timeline, problems);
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
    benchmark::RegisterBenchmark("whole_game_playthrough", BM_WholeGame)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (played.gameSeconds <= 0) return 1;
    std::printf(
        "whole game (%d chapters, highway %s): %.1f s of wall time for %.1f s of game time = "
        "%.4f\n",
        played.chaptersWon, played.highwayDone ? "complete" : "not complete", played.wallSeconds,
        played.gameSeconds, played.wallSeconds / played.gameSeconds);
    return played.stopReason == "the whole game played" ? 0 : 1;
}
