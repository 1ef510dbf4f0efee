// The gameplay scene in the middle of a wave, with every chapter's content loaded and the first
// chapter's active: the cost of a frame as a ratio to a frame of an empty scene, and the resident
// memory of the process with that scene loaded (budget 64 MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/prefs/PrefStore.h"

namespace {

constexpr int kRounds = 5;
constexpr int kWaveEnemies = 3;      // the first wave of chapter 1
constexpr double kSetUpLimit = 120;  // seconds of real time to reach the wave
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kMemoryBudgetMiB = 64;
constexpr const char* kWaveEntrance = "Chapters/Chapter0/Checkpoint0/LotEntrance";

using bench::Best;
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

std::size_t LivingEnemies() {
    std::size_t living = 0;
    for (hl::GameObject* enemy : hl::GameObject::FindGameObjectsWithTag("Enemy")) {
        const auto* health = enemy->GetComponent<hl::HealthComponent>();
        living += health && health->Health > 0;
    }
    return living;
}

// Plays chapter 1 until its first wave stands, then keeps the player from dying, so that every
// measured frame is a frame of the same fight.
std::unique_ptr<hl::Session> MidWave() {
    hl::SessionOptions options;
    options.contentDir = HEISTLINE_CONTENT_DIR;
    options.memoryProfile = true;
    options.frameTime = kFrameSeconds;
    auto session = std::make_unique<hl::Session>(options);
    session->profile().Set("SelectedChapter", std::int32_t{0});
    session->Start("Gameplay");
    hl::Engine& engine = session->engine();
    // The wave starts when the player walks into the lot once the objective is up: the stick is
    // pushed ahead from then until the wave stands, then let go.
    while (LivingEnemies() < kWaveEnemies) {
        if (engine.clock().unscaledTime() > kSetUpLimit) return nullptr;
        const hl::GameObject* entrance = engine.activeScene().Find(kWaveEntrance);
        engine.input().SetAxis("Vertical", entrance && entrance->activeInHierarchy() ? 1 : 0);
        session->Frame();
    }
    engine.input().SetAxis("Vertical", 0);
    hl::GameObject* player = hl::GameObject::FindWithTag("Player");
    auto* health = player ? player->GetComponent<hl::HealthComponent>() : nullptr;
    if (!health) return nullptr;
    health->MaxHealth = health->Health = 1e12;
    return session;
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
