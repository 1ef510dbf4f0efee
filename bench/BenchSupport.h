// What the benchmarks share: the fastest of several interleaved rounds, the time per iteration
// of a measured body, and the verdict printed beside a budget.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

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

inline const char* Verdict(bool within) {
    return within ? "ok" : "OVER BUDGET";
}

}  // namespace bench
