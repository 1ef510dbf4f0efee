// Latency of one durable preference write, as a ratio to the floor every durable write pays on the
// same filesystem: a few bytes written in place and fsync'd. Files go to a scratch folder under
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
#include <optional>
#include <vector>

#include "platform/prefs/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;
constexpr int kIterations = 400;

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

std::optional<Percentiles> prefWrite;
std::optional<Percentiles> writeFsync;
fs::path benchDir;

Percentiles Summarise(std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double quantile) {
        const auto rank = static_cast<std::size_t>(std::ceil(quantile * micros.size()));
        return micros[std::clamp<std::size_t>(rank, 1, micros.size()) - 1];
    };
    return {at(0.50), at(0.99)};
}

double MicrosSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

void Report(benchmark::State& state, const std::vector<double>& micros,
            std::optional<Percentiles>& into) {
    if (micros.empty()) return;
    into = Summarise(micros);
    state.counters["p50_us"] = into->p50;
    state.counters["p99_us"] = into->p99;
}

void BM_WriteFsync(benchmark::State& state) {
    const fs::path file = benchDir / "baseline.bin";
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        state.SkipWithError("cannot create the baseline file");
        return;
    }
    const char bytes[] = "cash=500";
    // The first write allocates the block; only overwrites in place are measured.
    bool ok = pwrite(fd, bytes, sizeof bytes, 0) == sizeof bytes && fsync(fd) == 0;
    std::vector<double> micros;
    micros.reserve(kIterations);
    for (auto _ : state) {
        if (!ok) break;
        const auto start = std::chrono::steady_clock::now();
        ok = pwrite(fd, bytes, sizeof bytes, 0) == sizeof bytes && fsync(fd) == 0;
        micros.push_back(MicrosSince(start));
    }
    close(fd);
    fs::remove(file);
    if (!ok) {
        state.SkipWithError("write or fsync failed");
        return;
    }
    Report(state, micros, writeFsync);
}
BENCHMARK(BM_WriteFsync)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

void BM_PrefWrite(benchmark::State& state) {
    const fs::path file = benchDir / "profile.db";
    std::vector<double> micros;
    micros.reserve(kIterations);
    try {
        auto store = hl::SqlitePrefStore::Open(file);
        // Two existing keys written in turn, like the game's cash and diamond updates.
        const char* keys[] = {"CashEarned", "DiamondsEarned"};
        store->Set(keys[0], 0);
        store->Set(keys[1], 0);
        std::int32_t value = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            store->Set(keys[value % 2], value);
            micros.push_back(MicrosSince(start));
            ++value;
        }
    } catch (const hl::PrefStoreError& error) {
        state.SkipWithError(error.what());
        return;
    }
    fs::remove(file);
    Report(state, micros, prefWrite);
    if (writeFsync) state.counters["ratio_p50"] = prefWrite->p50 / writeFsync->p50;
}
BENCHMARK(BM_PrefWrite)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const char* root = std::getenv("HEISTLINE_BENCH_DIR");
    std::string pattern =
        ((root && *root) ? fs::path(root) : fs::temp_directory_path()) / "bench-prefs-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    benchDir = pattern;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchDir, ignored);

    if (prefWrite && writeFsync) {
        std::printf(
            "pref write p50 %.1f us, p99 %.1f us; write+fsync p50 %.1f us, p99 %.1f us; "
            "ratio p50 %.2f (in %s)\n",
            prefWrite->p50, prefWrite->p99, writeFsync->p50, writeFsync->p99,
            prefWrite->p50 / writeFsync->p50, benchDir.c_str());
    }
    return 0;
}
