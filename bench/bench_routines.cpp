// What resuming a routine costs the frame loop, among many live ones, against resuming a bare
// coroutine of the simplest kind: routines that wait for the next frame, and routines that wait
// for a time, with 10,000 and with 100,000 of them live.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <utility>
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
constexpr double kTimedResumeBudget = 15;  // times a bare coroutine resume

using bench::Best;
using bench::NanosPerIteration;

Best bareResumeNs, sleepingFrameNs, resumingFrameNs, timedResume10kNs, timedResume100kNs;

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

// A routine that waits for a time, over and over, the first wait shortened by `phase` so that
// routines of one period come due spread over the frames.
hl::Routine Periodic(double period, double phase, std::uint64_t* resumes) {
    co_await hl::WaitForSeconds{period - phase};
    for (;;) {
        ++*resumes;
        co_await hl::WaitForSeconds{period};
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

// 10,000 routines wait for 0.02 s to 0.07 s, over and over; with them, when asked, 90,000 more
// sleep for 20 s to 60 s at a time (so some of them come due while measured too). The time per
// frame is shared out over the routines the frame resumed.
void RunTimedFrames(benchmark::State& state, bool withSleepers, Best& best) {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    std::uint64_t resumes = 0;
    std::vector<BenchRoutineOwner*> owners;
    for (int o = 0; o < kOwners; ++o)
        owners.push_back(&scene.CreateObject("o").AddComponent<BenchRoutineOwner>());
    const int live = kResumed + (withSleepers ? kSleeping : 0);
    for (int i = 0; i < live; ++i) {
        const bool sleeper = withSleepers && i % 10 != 0;  // the two kinds spread through memory
        const int kind = withSleepers ? i / 10 : i;  // of its own kind, so the periods mix alike
        const double period = sleeper ? 20 + kind % 41 : 0.02 + (kind % 5) * 0.0125;
        owners[static_cast<std::size_t>(i % kOwners)]->StartCoroutine(
            Periodic(period, std::fmod(i * 0.618034, 1.0) * period, &resumes));
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Frame(kFrameSeconds);
    resumes = 0;
    const double ns = NanosPerIteration(state, [&] { engine.Frame(kFrameSeconds); });
    if (resumes == 0 || engine.scheduler().liveRoutines() != static_cast<std::size_t>(live)) {
        state.SkipWithError("the timed routines did not resume");
        return;
    }
    const double perResume =
        ns * static_cast<double>(state.iterations()) / static_cast<double>(resumes);
    best.Add(perResume);
    state.counters["ns_per_resume"] = perResume;
    state.counters["resumes_per_frame"] =
        static_cast<double>(resumes) / static_cast<double>(state.iterations());
}

void BM_TimedWaits10k(benchmark::State& state) {
    RunTimedFrames(state, false, timedResume10kNs);
}
void BM_TimedWaits100k(benchmark::State& state) {
    RunTimedFrames(state, true, timedResume100kNs);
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

    bench::RegisterRounds(
        kRounds, {
                     {"bare_resume", BM_BareResume, 2'000, benchmark::kMicrosecond},
                     {"sleeping_frame", BM_SleepingFrame, 200'000, benchmark::kMicrosecond},
                     {"resuming_frame", BM_ResumingFrame, 500, benchmark::kMicrosecond},
                     {"timed_waits_10k_live", BM_TimedWaits10k, 0, benchmark::kMicrosecond},
                     {"timed_waits_100k_live", BM_TimedWaits100k, 0, benchmark::kMicrosecond},
                 });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!bareResumeNs.measured() || !sleepingFrameNs.measured() || !resumingFrameNs.measured() ||
        !timedResume10kNs.measured() || !timedResume100kNs.measured())
        return 1;
    const double perResume = (resumingFrameNs.ns - sleepingFrameNs.ns) / kResumed;
    const bool nextFrameWithin = perResume <= kResumeBudgetNs;
    std::printf(
        "next-frame wait resume: %.2f ns per resumed routine (10,000 of 100,000 live each frame) "
        "vs %.2f ns bare coroutine resume = %.2fx (budget <= %.0f ns per resume) %s\n",
        perResume, bareResumeNs.ns, perResume / bareResumeNs.ns, kResumeBudgetNs,
        bench::Verdict(nextFrameWithin));
    bool timedWithin = true;
    for (const auto& [live, best] :
         {std::pair{"10,000", timedResume10kNs}, std::pair{"100,000", timedResume100kNs}}) {
        const double ratio = best.ns / bareResumeNs.ns;
        const bool within = ratio <= kTimedResumeBudget;
        timedWithin = timedWithin && within;
        std::printf(
            "timed-wait resume with %s live: %.2f ns per resumed routine vs %.2f ns bare "
            "coroutine resume = %.2fx (budget <= %.0fx) %s\n",
            live, best.ns, bareResumeNs.ns, ratio, kTimedResumeBudget, bench::Verdict(within));
    }
    return nextFrameWithin && timedWithin ? 0 : 1;
}
