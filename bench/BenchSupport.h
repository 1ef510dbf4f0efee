// What the benchmarks share: the interleaved rounds, the fastest of them, the time per iteration
// of a measured body (alone or after an untimed step), and the verdict printed beside a budget.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

namespace bench {

using SteadyClock = std::chrono::steady_clock;

// The fastest round of each measurement: noise on a shared machine only ever adds time.
struct Best {
    double ns = std::numeric_limits<double>::infinity();
    void Add(double value) { ns = std::min(ns, value); }
    [[nodiscard]] bool measured() const { return ns != std::numeric_limits<double>::infinity(); }
};

template <class Body>
double NanosPerIteration(benchmark::State& state, Body&& body) {
    const auto start = SteadyClock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double, std::nano> elapsed = SteadyClock::now() - start;
    return elapsed.count() / static_cast<double>(state.iterations());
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
    return elapsed.count() / static_cast<double>(state.iterations());
}

// Iterations 0: as many as --benchmark_min_time asks for.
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
            if (m.iterations > 0) b->Iterations(m.iterations);
        }
}

inline const char* Verdict(bool within) {
    return within ? "ok" : "OVER BUDGET";
}

}  // namespace bench
