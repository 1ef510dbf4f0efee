// Latency of one durable profile write (a frame's payout: cash and diamonds written, then the
// frame's commit), as a ratio to the floor every durable write pays on the same disk: a few bytes
// written in place and synced with fdatasync, which is also the sync SQLite uses. The two are
// measured in turn, sample for sample, so a slow spell of the disk hits both; the p99 of each is
// the best of a few rounds. Fails when the ratio of the p99s is over budget.
//
// As in the game, a frame that writes is followed by frames that write nothing; the store folds
// its log into the main file in such a frame. One is run after each write and timed on its own,
// so what the writes no longer pay is printed too. Files go to a scratch folder under
// $HEISTLINE_BENCH_DIR, else the system temp folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRounds = 5;
constexpr int kSamples = 500;  // per round: p99 is then the fifth slowest
constexpr double kBudget = 1.5;

struct Percentiles {
    double p50 = std::numeric_limits<double>::infinity();
    double p99 = std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

Percentiles prefWrite;
Percentiles dataSync;
Percentiles quietFrame;
fs::path benchDir;

Percentiles Summarise(std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double quantile) {
        const auto rank = static_cast<std::size_t>(std::ceil(quantile * micros.size()));
        return micros[std::clamp<std::size_t>(rank, 1, micros.size()) - 1];
    };
    return {at(0.50), at(0.99), micros.back()};
}

void KeepBest(Percentiles& best, const Percentiles& round) {
    best.p50 = std::min(best.p50, round.p50);
    best.p99 = std::min(best.p99, round.p99);
    best.max = std::min(best.max, round.max);
}

double MicrosSince(bench::SteadyClock::time_point start) {
    return std::chrono::duration<double, std::micro>(bench::SteadyClock::now() - start).count();
}

// One round: a profile opened as the game opens it, and a baseline file beside it.
void BM_DurableWrite(benchmark::State& state) {
    const fs::path baseline = benchDir / "baseline.bin";
    const int fd = open(baseline.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot create the baseline file");
        return;
    }
    const char bytes[] = "cash=500;diamonds=10";
    // The first write allocates the block; only overwrites in place are measured.
    bool synced = pwrite(fd, bytes, sizeof bytes, 0) == sizeof bytes && fdatasync(fd) == 0;
    std::vector<double> store, floor, quiet;
    store.reserve(kSamples);
    floor.reserve(kSamples);
    quiet.reserve(kSamples);
    try {
        const fs::path file = benchDir / "profile.db";
        auto prefs = hl::SqlitePrefStore::Open(file);
        std::int32_t value = 0;
        for (auto _ : state) {
            if (!synced) break;
            auto start = bench::SteadyClock::now();
            synced = pwrite(fd, bytes, sizeof bytes, 0) == sizeof bytes && fdatasync(fd) == 0;
            floor.push_back(MicrosSince(start));

            start = bench::SteadyClock::now();
            prefs->Set("CashEarned", value);
            prefs->Set("DiamondsEarned", value / 10);
            prefs->Commit();
            store.push_back(MicrosSince(start));
            ++value;

            start = bench::SteadyClock::now();
            prefs->Commit();
            quiet.push_back(MicrosSince(start));
        }
        prefs.reset();
        fs::remove(file);
    } catch (const hl::PrefStoreError& error) {
        close(fd);
        state.SkipWithError(error.what());
        return;
    }
    close(fd);
    fs::remove(baseline);
    if (!synced) {
        state.SkipWithError("write or fdatasync failed");
        return;
    }
    const Percentiles storeRound = Summarise(store), floorRound = Summarise(floor);
    KeepBest(prefWrite, storeRound);
    KeepBest(dataSync, floorRound);
    KeepBest(quietFrame, Summarise(quiet));
    state.counters["pref_p99_us"] = storeRound.p99;
    state.counters["sync_p99_us"] = floorRound.p99;
    state.counters["ratio_p99"] = storeRound.p99 / floorRound.p99;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const std::optional<fs::path> scratch = bench::ScratchFolder("bench-prefs");
    if (!scratch) return 1;
    benchDir = *scratch;

    for (int round = 1; round <= kRounds; ++round)
        benchmark::RegisterBenchmark(("durable_write/round:" + std::to_string(round)).c_str(),
                                     BM_DurableWrite)
            ->Iterations(kSamples)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchDir, ignored);

    if (!std::isfinite(prefWrite.p99) || !std::isfinite(dataSync.p99)) {
        std::printf("durable profile write: not measured\n");
        return 1;
    }
    const double ratio = prefWrite.p99 / dataSync.p99;
    std::printf(
        "durable profile write (2 keys and the frame's commit) p50 %.1f us, p99 %.1f us; "
        "write+fdatasync in place p50 %.1f us, p99 %.1f us; p99 ratio %.2f (budget <= %.1f): %s\n"
        "the frame after it, which writes nothing (and folds the log back now and then): p50 "
        "%.1f us, p99 %.1f us, slowest %.1f us\n",
        prefWrite.p50, prefWrite.p99, dataSync.p50, dataSync.p99, ratio, kBudget,
        bench::Verdict(ratio <= kBudget), quietFrame.p50, quietFrame.p99, quietFrame.max);
    return ratio <= kBudget ? 0 : 1;
}
