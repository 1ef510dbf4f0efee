// The gameplay scene in the middle of a wave, with every chapter's content loaded and the first
// chapter's active: the cost of a frame as a ratio to one physics step of an empty world (a frame
// of exactly one fixed step in an empty scene; budget 5x), and the resident memory of the process
// with that scene loaded (budget 64 MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "MidWave.h"
#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Clock.h"

namespace {

constexpr int kRounds = 5;
constexpr int kWarmUpSteps = 100;
constexpr double kMemoryBudgetMiB = 64;
constexpr double kFrameBudget = 5;

using bench::Best;
using bench::LivingEnemies;
using bench::MidWave;
using bench::NanosPerIteration;

Best gameplayFrameNs, emptyStepNs;
double residentMiB = 0;

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
        std::getline(status, key);
    }
    return 0;
}

void BM_GameplayMidWave(benchmark::State& state) {
    std::unique_ptr<hl::Session> session = MidWave();
    if (!session) {
        state.SkipWithError("the first wave of chapter 1 did not come");
        return;
    }
    residentMiB = std::max(residentMiB, ResidentMiB());
    gameplayFrameNs.Add(NanosPerIteration(state, [&] { session->Frame(); }));
    if (LivingEnemies() == 0) state.SkipWithError("the wave ended while it was measured");
}

void BM_EmptyPhysicsStep(benchmark::State& state) {
    hl::Engine engine;
    engine.ResetScene("Empty");
    const hl::PhysicsWorld& world = hl::PhysicsWorld::Of(engine);
    for (int i = 0; i < kWarmUpSteps; ++i) engine.Frame(hl::Clock::kFixedDeltaTime);
    const double ns = NanosPerIteration(state, [&] { engine.Frame(hl::Clock::kFixedDeltaTime); });
    if (world.colliderCount() != 0) {
        state.SkipWithError("the empty world is not empty");
        return;
    }
    emptyStepNs.Add(ns);
}

}  // namespace

int main(int argc, char** argv) {
    bench::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RegisterRounds(kRounds, {
        {"gameplay_mid_wave", BM_GameplayMidWave, 2'000, benchmark::kMicrosecond},
        {"empty_physics_step", BM_EmptyPhysicsStep, 200'000},
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!gameplayFrameNs.measured() || !emptyStepNs.measured()) {
        std::printf("gameplay frame: not measured FAILED\n");
        return 1;
    }
    const double frame = gameplayFrameNs.ns / emptyStepNs.ns;
    std::printf(
        "gameplay frame in the middle of a wave: %.2f us vs %.3f us for an empty physics step = "
        "%.1fx (budget <= %.0fx) %s\n",
        gameplayFrameNs.ns / 1000, emptyStepNs.ns / 1000, frame, kFrameBudget,
        bench::Verdict(frame <= kFrameBudget));
    const bool memory = residentMiB <= kMemoryBudgetMiB;
    std::printf("resident memory with the gameplay scene loaded: %.1f MiB (budget <= %.0f MiB) %s\n",
                residentMiB, kMemoryBudgetMiB, bench::Verdict(memory));
    return frame <= kFrameBudget && memory ? 0 : 1;
}
