// What resuming a routine costs the frame loop, among many live ones, against resuming a bare
// coroutine of the simplest kind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/time/Routine.h"

namespace {

constexpr int kResumed = 10'000;   // routines resuming every frame
constexpr int kSleeping = 90'000;  // live routines that are not due
constexpr int kOwners = 1'000;
constexpr int kRounds = 10;
constexpr int kWarmUpFrames = 10;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kResumeBudgetNs = 150;

using bench::Best;
using bench::NanosPerIteration;

Best bareResumeNs, sleepingFrameNs, resumingFrameNs;


// The baseline: a coroutine with nothing around it, suspended and resumed by hand.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareLoop(std::uint64_t* resumes) {
    for (;;) {
        ++*resumes;
        co_await std::suspend_always{};
    }
}

class BenchRoutineOwner final : public hl::Component {
    HL_COMPONENT(BenchRoutineOwner)
};

hl::Routine SleepForever() {
    co_await hl::WaitForSeconds{1e9};
}

hl::Routine EveryFrame(std::uint64_t* resumes) {
    for (;;) {
        ++*resumes;
        co_await hl::NextFrame{};
    }
}

void BM_BareResume(benchmark::State& state) {
    std::uint64_t resumes = 0;
    std::vector<std::coroutine_handle<>> handles;
    handles.reserve(kResumed);
    for (int i = 0; i < kResumed; ++i) handles.push_back(BareLoop(&resumes).handle);
    const double ns = NanosPerIteration(state, [&] {
        for (std::coroutine_handle<> h : handles) h.resume();
    });
    for (std::coroutine_handle<> h : handles) h.destroy();
    if (resumes != static_cast<std::uint64_t>(state.iterations()) * kResumed) {
        state.SkipWithError("a coroutine missed a resume");
        return;
    }
    bareResumeNs.Add(ns / kResumed);
    state.counters["ns_per_resume"] = ns / kResumed;
}

// Owners each hold their share of the sleeping routines, and of the resuming ones when asked,
// started in turn so the two kinds are spread through memory as a game's would be.
void RunRoutineFrames(benchmark::State& state, bool withResuming) {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    std::uint64_t resumes = 0;
    for (int o = 0; o < kOwners; ++o) {
        auto& owner = scene.CreateObject("o").AddComponent<BenchRoutineOwner>();
        for (int i = 0; i < kSleeping / kOwners; ++i) {
            owner.StartCoroutine(SleepForever());
            if (withResuming && i < kResumed / kOwners) owner.StartCoroutine(EveryFrame(&resumes));
        }
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Frame(kFrameSeconds);
    resumes = 0;
    const double ns = NanosPerIteration(state, [&] { engine.Frame(kFrameSeconds); });
    const std::uint64_t expected =
        withResuming ? static_cast<std::uint64_t>(state.iterations()) * kResumed : 0;
    if (resumes != expected ||
        engine.scheduler().liveRoutines() != kSleeping + (withResuming ? kResumed : 0)) {
        state.SkipWithError("routines did not resume as expected");
        return;
    }
    (withResuming ? resumingFrameNs : sleepingFrameNs).Add(ns);
}

void BM_SleepingFrame(benchmark::State& state) {
    RunRoutineFrames(state, false);
}
void BM_ResumingFrame(benchmark::State& state) {
    RunRoutineFrames(state, true);
}

HL_REFLECT(BenchRoutineOwner, Component) {}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bench::RegisterRounds(kRounds, {
        {"bare_resume", BM_BareResume, 2'000, benchmark::kMicrosecond},
        {"sleeping_frame", BM_SleepingFrame, 200'000, benchmark::kMicrosecond},
        {"resuming_frame", BM_ResumingFrame, 500, benchmark::kMicrosecond},
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (bareResumeNs.measured() && sleepingFrameNs.measured() && resumingFrameNs.measured()) {
        const double perResume = (resumingFrameNs.ns - sleepingFrameNs.ns) / kResumed;
        std::printf(
            "routine resume: %.2f ns per resumed routine (10,000 of 100,000 live each frame) vs "
            "%.2f ns bare coroutine resume = %.2fx (budget <= %.0f ns per resume) %s\n",
            perResume, bareResumeNs.ns, perResume / bareResumeNs.ns, kResumeBudgetNs,
            bench::Verdict(perResume <= kResumeBudgetNs));
    }
    return 0;
}
