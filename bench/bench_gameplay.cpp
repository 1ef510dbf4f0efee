// The gameplay scene in the middle of a wave, with every chapter's content loaded and the first
// chapter's active: the cost of a frame as a ratio to one physics step of an empty world (a frame
// of exactly one fixed step in an empty scene; budget 5x), the resident memory of the process
// with that scene loaded (budget 64 MiB), and what each extra enemy in the
// fight adds to a frame (guards made from the game's own template around the player, 1, 100 and
// 300 of them), as a ratio to a plain virtual call.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MidWave.h"
#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Clock.h"

namespace {

constexpr int kRounds = 5;
constexpr double kMemoryBudgetMiB = 64;
constexpr int kWarmUpSteps = 100;
constexpr double kFrameBudget = 5;
constexpr std::array<int, 3> kExtraEnemies = {1, 100, 300};
constexpr double kPerEnemyBudget = 40;  // times a plain virtual call
constexpr int kSettleFrames = 240;      // new guards start, face the player and open fire
constexpr int kVirtualTargets = 300;
constexpr double kGroundPerGuard = 7;  // m²
constexpr double kShortestRunNs = 50e6;

using bench::Best;
using bench::LivingEnemies;
using bench::MidWave;
using bench::NanosPerIteration;

Best gameplayFrameNs, emptyStepNs, virtualCallNs;
std::array<Best, kExtraEnemies.size()> crowdFrameNs;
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

// One fight for every measurement of it (two sessions at once would share the engine's
// statics): guards are added or taken away to the number asked for, around the player within
// their range.
struct Crowd {
    std::unique_ptr<hl::Session> session;
    std::vector<hl::GameObject*> guards;

    bool Resize(int count) {
        hl::Engine& engine = session->engine();
        const hl::GameObject* guard = engine.activeScene().FindTemplate("Guard");
        const hl::GameObject* player = hl::GameObject::FindWithTag("Player");
        if (!guard || !player) return false;
        if (static_cast<int>(guards.size()) == count) return true;
        const hl::Vector3 centre = player->transform().position();
        while (static_cast<int>(guards.size()) < count) {
            const int i = static_cast<int>(guards.size());
            // A sunflower spread over a ring out to 27 m, 7 m² to each guard, so that no two
            // stand close enough to touch.
            const double angle = i * 2.399963;
            const double radius = std::sqrt(6 * 6 + i * kGroundPerGuard / 3.14159265);
            const hl::Vector3 at =
                centre + hl::Vector3{std::cos(angle) * radius, 0, std::sin(angle) * radius};
            guards.push_back(&engine.Instantiate(*guard, nullptr, &at));
        }
        while (static_cast<int>(guards.size()) > count) {
            engine.Destroy(guards.back(), 0);
            guards.pop_back();
        }
        for (int i = 0; i < kSettleFrames; ++i) session->Frame();
        return true;
    }
};

Crowd& TheCrowd() {
    static Crowd crowd = [] {
        Crowd made{MidWave(), {}};
        residentMiB = ResidentMiB();
        return made;
    }();
    return crowd;
}

// Frames of the fight with `extra` guards more than the wave brought.
void MeasureFight(benchmark::State& state, int extra, Best& best) {
    Crowd& crowd = TheCrowd();
    if (!crowd.session || !crowd.Resize(extra)) {
        state.SkipWithError("the first wave of chapter 1 did not come");
        return;
    }
    const double ns = NanosPerIteration(state, [&] { crowd.session->Frame(); });
    if (LivingEnemies() <= crowd.guards.size()) {
        state.SkipWithError("the wave ended while it was measured");
        return;
    }
    // Only runs long enough to take in the fight's slower frames (its shots) count.
    if (ns * static_cast<double>(state.iterations()) >= kShortestRunNs) best.Add(ns);
}

void BM_GameplayMidWave(benchmark::State& state) {
    MeasureFight(state, 0, gameplayFrameNs);
}

template <std::size_t Index>
void BM_CrowdFrame(benchmark::State& state) {
    MeasureFight(state, kExtraEnemies[Index], crowdFrameNs[Index]);
}

// The baseline: one plain virtual call per object, on objects of two kinds spread over the heap.
struct Callee {
    virtual ~Callee() = default;
    virtual void Tick() = 0;
    double value = 0;
};
struct CalleeA final : Callee {
    void Tick() override { value += 1; }
};
struct CalleeB final : Callee {
    void Tick() override { value -= 1; }
};

void BM_VirtualCall(benchmark::State& state) {
    std::vector<std::unique_ptr<Callee>> callees;
    for (int i = 0; i < kVirtualTargets; ++i)
        callees.push_back(i % 2 ? std::unique_ptr<Callee>(new CalleeA)
                                : std::unique_ptr<Callee>(new CalleeB));
    const double ns = NanosPerIteration(state, [&] {
        for (const auto& callee : callees) callee->Tick();
        benchmark::ClobberMemory();
    });
    virtualCallNs.Add(ns / kVirtualTargets);
}

// The least-squares slope of frame time over the number of guards.
double PerEnemyNs() {
    double meanX = 0, meanY = 0;
    for (std::size_t i = 0; i < kExtraEnemies.size(); ++i) {
        meanX += kExtraEnemies[i];
        meanY += crowdFrameNs[i].ns;
    }
    meanX /= kExtraEnemies.size();
    meanY /= kExtraEnemies.size();
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < kExtraEnemies.size(); ++i) {
        sxy += (kExtraEnemies[i] - meanX) * (crowdFrameNs[i].ns - meanY);
        sxx += (kExtraEnemies[i] - meanX) * (kExtraEnemies[i] - meanX);
    }
    return sxy / sxx;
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
    bench::RegisterRounds(
        kRounds, {
                     {"gameplay_mid_wave", BM_GameplayMidWave, 0, benchmark::kMicrosecond},
                     {"empty_physics_step", BM_EmptyPhysicsStep, 200'000},
                     {"fight_with_1_extra_guard", BM_CrowdFrame<0>, 0, benchmark::kMicrosecond},
                     {"fight_with_100_extra_guards", BM_CrowdFrame<1>, 0, benchmark::kMicrosecond},
                     {"fight_with_300_extra_guards", BM_CrowdFrame<2>, 0, benchmark::kMicrosecond},
                     {"plain_virtual_call_x300", BM_VirtualCall, 0},
                 });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool measured =
        gameplayFrameNs.measured() && emptyStepNs.measured() && virtualCallNs.measured();
    for (const Best& b : crowdFrameNs) measured = measured && b.measured();
    if (!measured) {
        std::printf("gameplay frame: not measured FAILED\n");
        return 1;
    }
    const double frame = gameplayFrameNs.ns / emptyStepNs.ns;
    std::printf(
        "gameplay frame in the middle of a wave: %.2f us vs %.3f us for an empty physics step = "
        "%.1fx (budget <= %.0fx) %s\n",
        gameplayFrameNs.ns / 1000, emptyStepNs.ns / 1000, frame, kFrameBudget,
        bench::Verdict(frame <= kFrameBudget));
    const bool within = residentMiB <= kMemoryBudgetMiB;
    std::printf(
        "resident memory with the gameplay scene loaded: %.1f MiB (budget <= %.0f MiB) %s\n",
        residentMiB, kMemoryBudgetMiB, bench::Verdict(within));
    const double perEnemy = PerEnemyNs();
    const double perEnemyRatio = perEnemy / virtualCallNs.ns;
    const bool perEnemyWithin = perEnemyRatio <= kPerEnemyBudget;
    std::printf(
        "each extra enemy in the fight: %.1f ns per frame (frames of %.1f, %.1f, %.1f us with 1, "
        "100, 300 extra guards) vs %.2f ns plain virtual call = %.0fx (budget <= %.0fx) %s\n",
        perEnemy, crowdFrameNs[0].ns / 1000, crowdFrameNs[1].ns / 1000, crowdFrameNs[2].ns / 1000,
        virtualCallNs.ns, perEnemyRatio, kPerEnemyBudget, bench::Verdict(perEnemyWithin));
    return frame <= kFrameBudget && within && perEnemyWithin ? 0 : 1;
}
