// The gameplay scene in the middle of a wave, with every chapter's content loaded and the first
// chapter's active: the cost of a frame as a ratio to a frame of an empty scene, and the resident
// memory of the process with that scene loaded (budget 64 MiB).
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
#include "platform/prefs/PrefStore.h"

namespace {

constexpr int kRounds = 5;
constexpr double kMemoryBudgetMiB = 64;

using bench::Best;
using bench::kFrameSeconds;
using bench::LivingEnemies;
using bench::MidWave;
using bench::NanosPerIteration;

Best gameplayFrameNs, emptyFrameNs;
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

void BM_EmptySceneFrame(benchmark::State& state) {
    hl::Engine engine;
    engine.ResetScene("Empty");
    emptyFrameNs.Add(NanosPerIteration(state, [&] { engine.Frame(kFrameSeconds); }));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RegisterRounds(kRounds, {
        {"gameplay_mid_wave", BM_GameplayMidWave, 2'000, benchmark::kMicrosecond},
        {"empty_scene_frame", BM_EmptySceneFrame, 200'000},
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!gameplayFrameNs.measured() || !emptyFrameNs.measured()) return 1;
    std::printf(
        "gameplay frame in the middle of a wave: %.2f us vs %.3f us empty scene frame = %.0fx\n",
        gameplayFrameNs.ns / 1000, emptyFrameNs.ns / 1000, gameplayFrameNs.ns / emptyFrameNs.ns);
    const bool within = residentMiB <= kMemoryBudgetMiB;
    std::printf("resident memory with the gameplay scene loaded: %.1f MiB (budget <= %.0f MiB) %s\n",
                residentMiB, kMemoryBudgetMiB, bench::Verdict(within));
    return within ? 0 : 1;
}
