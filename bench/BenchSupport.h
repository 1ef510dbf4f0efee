// What the benchmarks share: the interleaved rounds, the fastest of them, the time per iteration
// of a measured body (alone or after an untimed step), and the verdict printed beside a budget.
// Each round runs a fixed count of iterations, or, when the run is given --benchmark_min_time, as
// many as the library finds fill that time.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace bench {

using SteadyClock = std::chrono::steady_clock;

// The fastest round of each measurement: noise on a shared machine only ever adds time.
struct Best {
    double ns = std::numeric_limits<double>::infinity();
    void Add(double value) { ns = std::min(ns, value); }
    [[nodiscard]] bool measured() const { return ns != std::numeric_limits<double>::infinity(); }
};

// The run's --benchmark_min_time in seconds; 0 when it was not given (or given as a count).
inline double& MinSeconds() {
    static double seconds = 0;
    return seconds;
}

// Google Benchmark's set-up, keeping --benchmark_min_time ("0.2" or "0.2s") for the rounds: the
// library ignores it for a benchmark given a fixed iteration count.
inline void Initialize(int* argc, char** argv) {
    constexpr std::string_view kFlag = "--benchmark_min_time=";
    for (int i = 1; i < *argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with(kFlag)) continue;
        std::string value(arg.substr(kFlag.size()));
        if (!value.empty() && value.back() == 's') value.pop_back();
        char* end = nullptr;
        const double seconds = std::strtod(value.c_str(), &end);
        MinSeconds() = end && *end == '\0' && seconds > 0 ? seconds : 0;
    }
    benchmark::Initialize(argc, argv);
}

// A run shorter than the minimum time is one of the library's trials before the measured run:
// it counts as no measurement.
[[nodiscard]] inline double Measured(std::chrono::duration<double, std::nano> elapsed,
                                     double perIteration) {
    if (elapsed.count() < MinSeconds() * 1e9) return std::numeric_limits<double>::infinity();
    return perIteration;
}

template <class Body>
double NanosPerIteration(benchmark::State& state, Body&& body) {
    const auto start = SteadyClock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double, std::nano> elapsed = SteadyClock::now() - start;
    return Measured(elapsed, elapsed.count() / static_cast<double>(state.iterations()));
}

// The time per iteration of `body` alone, each run after an untimed `before` (the frame whose
// changes the body then takes up).
template <class Before, class Body>
double NanosPerIterationAfter(benchmark::State& state, Before&& before, Body&& body) {
    std::chrono::duration<double, std::nano> elapsed{0};
    for (auto _ : state) {
        state.PauseTiming();
        before();
        state.ResumeTiming();
        const auto start = SteadyClock::now();
        body();
        elapsed += SteadyClock::now() - start;
    }
    return Measured(elapsed, elapsed.count() / static_cast<double>(state.iterations()));
}

// Iterations 0: as many as the library's own minimum time asks for; --benchmark_min_time, when
// given, sets that time for every measurement.
struct Measurement {
    const char* name;
    void (*run)(benchmark::State&);
    std::int64_t iterations;
    benchmark::TimeUnit unit = benchmark::kNanosecond;
};

// Registers every measurement once a round, named "<name>/round:<n>". Rounds interleave subject
// and baseline, so a slow spell of the machine hits both.
inline void RegisterRounds(int rounds, std::initializer_list<Measurement> measurements) {
    for (int round = 1; round <= rounds; ++round)
        for (const Measurement& m : measurements) {
            benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                (std::string(m.name) + "/round:" + std::to_string(round)).c_str(), m.run);
            b->Unit(m.unit);
            if (MinSeconds() > 0)
                b->MinTime(MinSeconds());
            else if (m.iterations > 0)
                b->Iterations(m.iterations);
        }
}

// A new scratch folder for a benchmark's files, "<stem>-XXXXXX" under $HEISTLINE_BENCH_DIR, else
// the system temp folder; none (and the reason on stderr) when it cannot be made.
inline std::optional<std::filesystem::path> ScratchFolder(const char* stem) {
    const char* root = std::getenv("HEISTLINE_BENCH_DIR");
    std::string pattern =
        ((root && *root) ? std::filesystem::path(root) : std::filesystem::temp_directory_path()) /
        (std::string(stem) + "-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

inline const char* Verdict(bool within) {
    return within ? "ok" : "OVER BUDGET";
}

}  // namespace bench
