// Ten whole games in one process, each on a fresh profile file, as the autopilot plays them from
// the first launch through every chapter and the highway: resident memory (VmRSS) and open file
// descriptors after the tenth game stay within 10% of what they were after the first. Fails when
// they grow more, or when a game stops early. Memory is read after the allocator has handed its
// free pages back, so what grows is what the process still holds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "app/PlayRun.h"

namespace {

namespace fs = std::filesystem;
constexpr int kGames = 10;
constexpr double kBudget = 1.10;  // after ten games, against after one

struct Footprint {
    long residentKb = 0;
    long openFiles = 0;
};

// Freed memory goes back to the system first, so what stays resident is what the process holds.
long ResidentKb() {
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

long OpenFiles() {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

Footprint afterOne, afterTen;
int gamesPlayed = 0;
std::string series;  // resident kB after each game
std::string stoppedEarly;
fs::path benchDir;

void BM_TenGames(benchmark::State& state) {
    for (auto _ : state) {
        for (int game = 1; game <= kGames; ++game) {
            hl::SessionOptions options;
            options.contentDir = HEISTLINE_CONTENT_DIR;
            options.profile = benchDir / "profile.db";
            options.freshProfile = true;
            std::ostringstream timeline, problems;
            const hl::PlayResult played = hl::Play(options, hl::PlayOptions{}, timeline, problems);
            if (played.stopReason != "the whole game played") {
                stoppedEarly = "game " + std::to_string(game) + ": " + played.stopReason;
                state.SkipWithError(stoppedEarly.c_str());
                return;
            }
            gamesPlayed = game;
            const Footprint now{ResidentKb(), OpenFiles()};
            series += (game > 1 ? ", " : "") + std::to_string(now.residentKb);
            if (game == 1) afterOne = now;
            if (game == kGames) afterTen = now;
        }
    }
    state.counters["rss_kb_after_1"] = static_cast<double>(afterOne.residentKb);
    state.counters["rss_kb_after_10"] = static_cast<double>(afterTen.residentKb);
    state.counters["fds_after_1"] = static_cast<double>(afterOne.openFiles);
    state.counters["fds_after_10"] = static_cast<double>(afterTen.openFiles);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const std::optional<fs::path> scratch = bench::ScratchFolder("bench-soak");
    if (!scratch) return 1;
    benchDir = *scratch;

    benchmark::RegisterBenchmark("ten_whole_games", BM_TenGames)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchDir, ignored);

    if (gamesPlayed < kGames) {
        std::printf("soak: stopped after %d game(s): %s\n", gamesPlayed, stoppedEarly.c_str());
        return 1;
    }
    const double memory = static_cast<double>(afterTen.residentKb) / afterOne.residentKb;
    const double files = static_cast<double>(afterTen.openFiles) / afterOne.openFiles;
    const bool within = memory <= kBudget && files <= kBudget;
    std::printf(
        "soak: resident memory %ld kB after 1 game, %ld kB after %d = %.3f; open files %ld and "
        "%ld = %.3f (budget <= %.2f each): %s\n",
        afterOne.residentKb, afterTen.residentKb, kGames, memory, afterOne.openFiles,
        afterTen.openFiles, files, kBudget, bench::Verdict(within));
    std::printf("soak: resident kB after each game: %s\n", series.c_str());
    return within ? 0 : 1;
}
