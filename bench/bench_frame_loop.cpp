// What the frame loop costs: per updated component against a plain loop of virtual calls, what
// many sleeping routines and pending delayed calls add to a frame, and a check (failing the run)
// that a steady-state frame makes no heap allocation, in a busy synthetic scene and in the game's
// own scene in the middle of a fight, with its vehicles, physics and animation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "CountedAllocations.h"
#include "MidWave.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/time/Routine.h"

// The baseline: the same Update body behind an ordinary virtual call. Outside the anonymous
// namespace and out of line, so the compiler can neither prove nor inline the target: the loop
// makes one real virtual call per object, as the engine does.
namespace baseline {

class PlainBehaviour {
public:
    virtual ~PlainBehaviour() = default;
    virtual void Update() = 0;
};

class PlainCounter : public PlainBehaviour {
public:
    [[gnu::noinline]] void Update() override { ++count; }
    std::uint64_t count = 0;
};

}  // namespace baseline

namespace {

constexpr int kComponents = 10'000;
constexpr int kSleepers = 100'000;  // routines, and as many pending delayed calls
constexpr int kSleeperObjects = 1'000;
constexpr int kRounds = 10;
constexpr int kWarmUpFrames = 120;
constexpr int kCountedFrames = 1'000;
// Ten seconds into the wave the first hits, glows and flashes have come and a parked vehicle has
// had its time to come to rest; fifty more are counted.
constexpr int kGameplayWarmUpFrames = 600;
constexpr int kGameplayCountedFrames = 3'000;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kForever = 1e9;

using bench::Best;
using bench::NanosPerIteration;
using bench::Verdict;

Best plainCallNs, engineLayoutCallNs, frameLoopNs, emptyFrameNs, sleepersFrameNs;

class BenchCounter final : public hl::Component {
    HL_COMPONENT(BenchCounter)
    void Update() override { ++count; }
    std::uint64_t count = 0;
};

class BenchSleeper final : public hl::Component {
    HL_COMPONENT(BenchSleeper)
    void M() {}
};

// Calls itself again every few frames, so delayed calls keep coming due in the steady state.
class BenchRepeater final : public hl::Component {
    HL_COMPONENT(BenchRepeater)
    void Again() {
        ++calls;
        Invoke("Again", 0.05);
    }
    std::uint64_t calls = 0;
};

hl::Routine SleepForever() {
    co_await hl::WaitForSeconds{kForever};
}

hl::Routine EveryFrame() {
    for (;;) co_await hl::NextFrame{};
}

hl::Routine EveryTenthSecond() {
    for (;;) co_await hl::WaitForSeconds{0.1};
}

// The object pointers pass through DoNotOptimize so the loop cannot be folded into a sum.
void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<baseline::PlainBehaviour>> owned;
    std::vector<baseline::PlainBehaviour*> objects;  // as the engine's list of components to update
    for (int i = 0; i < kComponents; ++i) {
        owned.push_back(std::make_unique<baseline::PlainCounter>());
        objects.push_back(owned.back().get());
    }
    baseline::PlainBehaviour* const* data = objects.data();
    benchmark::DoNotOptimize(data);
    const double ns = NanosPerIteration(state, [&] {
        for (int i = 0; i < kComponents; ++i) data[i]->Update();
        benchmark::ClobberMemory();
    });
    plainCallNs.Add(ns / kComponents);
    state.counters["ns_per_call"] = ns / kComponents;
}

// The baseline's loop run over the engine's own components, outside the frame loop: it tells what
// the loop costs apart from what the components' place in memory costs.
void BM_PlainLoopOverComponents(benchmark::State& state) {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    std::vector<hl::Component*> objects;
    objects.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i)
        objects.push_back(&scene.CreateObject("o").AddComponent<BenchCounter>());
    hl::Component* const* data = objects.data();
    benchmark::DoNotOptimize(data);
    const double ns = NanosPerIteration(state, [&] {
        for (int i = 0; i < kComponents; ++i) data[i]->Update();
        benchmark::ClobberMemory();
    });
    engineLayoutCallNs.Add(ns / kComponents);
    state.counters["ns_per_call"] = ns / kComponents;
}

void BM_FrameLoop(benchmark::State& state) {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    std::vector<BenchCounter*> counters;
    counters.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i)
        counters.push_back(&scene.CreateObject("o").AddComponent<BenchCounter>());
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Frame(kFrameSeconds);
    const double ns = NanosPerIteration(state, [&] { engine.Frame(kFrameSeconds); });
    const auto frames = static_cast<std::uint64_t>(kWarmUpFrames + state.iterations());
    if (!std::all_of(counters.begin(), counters.end(),
                     [&](const BenchCounter* c) { return c->count == frames; })) {
        state.SkipWithError("a component missed an update");
        return;
    }
    frameLoopNs.Add(ns / kComponents);
    state.counters["ns_per_component"] = ns / kComponents;
}

void BM_EmptyFrame(benchmark::State& state) {
    hl::Engine engine;
    engine.ResetScene("Bench");
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Frame(kFrameSeconds);
    emptyFrameNs.Add(NanosPerIteration(state, [&] { engine.Frame(kFrameSeconds); }));
}

void BM_SleepersFrame(benchmark::State& state) {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    for (int o = 0; o < kSleeperObjects; ++o) {
        auto& sleeper = scene.CreateObject("o").AddComponent<BenchSleeper>();
        for (int i = 0; i < kSleepers / kSleeperObjects; ++i) {
            sleeper.StartCoroutine(SleepForever());
            sleeper.Invoke("M", kForever);
        }
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Frame(kFrameSeconds);
    const double ns = NanosPerIteration(state, [&] { engine.Frame(kFrameSeconds); });
    if (engine.scheduler().liveRoutines() != kSleepers ||
        engine.scheduler().pendingCalls() != kSleepers) {
        state.SkipWithError("the sleepers did not all stay asleep");
        return;
    }
    sleepersFrameNs.Add(ns);
}

struct AllocationCount {
    std::uint64_t steadyState = 0;
    const char* problem = nullptr;  // set when the count cannot be trusted
};

// A scene that keeps every per-frame path busy: updates, routines resuming each frame and on a
// timer, and delayed calls coming due; the allocations of kCountedFrames frames after warm-up.
AllocationCount SteadyStateAllocations() {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    const std::uint64_t beforeSetUp = bench::AllocationsSoFar();
    for (int i = 0; i < kComponents; ++i) scene.CreateObject("o").AddComponent<BenchCounter>();
    std::vector<BenchRepeater*> repeaters;
    for (int i = 0; i < 100; ++i) {
        auto& repeater = scene.CreateObject("r").AddComponent<BenchRepeater>();
        repeater.Invoke("Again", 0.01 * (i % 5));
        for (int r = 0; r < 10; ++r) {
            repeater.StartCoroutine(EveryFrame());
            repeater.StartCoroutine(EveryTenthSecond());
        }
        repeaters.push_back(&repeater);
    }
    if (bench::AllocationsSoFar() == beforeSetUp) return {0, "the allocation counter saw nothing"};
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Frame(kFrameSeconds);
    const std::uint64_t before = bench::AllocationsSoFar();
    for (int i = 0; i < kCountedFrames; ++i) engine.Frame(kFrameSeconds);
    const std::uint64_t counted = bench::AllocationsSoFar() - before;
    const bool callsRan =
        std::all_of(repeaters.begin(), repeaters.end(),
                    [](const BenchRepeater* r) { return r->calls > kCountedFrames / 3; });
    if (!callsRan || engine.scheduler().liveRoutines() != 2'000)
        return {counted, "the busy scene did not run as set up"};
    return {counted, nullptr};
}

// Chapter 1 in the middle of its first wave: the enemies fighting the player (animated, walking
// through physics, shooting), the follow camera's rays, the parked motorbike on its wheels.
AllocationCount GameplayAllocations() {
    std::unique_ptr<hl::Session> session = bench::MidWave();
    if (!session) return {0, "the first wave of chapter 1 did not come"};
    hl::Engine& engine = session->engine();
    for (int i = 0; i < kGameplayWarmUpFrames; ++i) session->Frame();
    const std::uint64_t before = bench::AllocationsSoFar();
    for (int i = 0; i < kGameplayCountedFrames; ++i) session->Frame();
    const std::uint64_t counted = bench::AllocationsSoFar() - before;
    const hl::PhysicsWorld& world = hl::PhysicsWorld::Of(engine);
    if (world.wheelCount() == 0 || world.bodyCount() == 0 ||
        hl::AnimationSystem::Of(engine).playingCount() == 0 || bench::LivingEnemies() == 0)
        return {counted, "the fight did not run with vehicles, physics and animation"};
    return {counted, nullptr};
}

// Prints the count beside its budget of 0; false when it is over or was not measured.
bool Report(const char* scene, const AllocationCount& count, int frames) {
    if (count.problem) {
        std::printf("allocations per steady-state frame, %s: not measured, %s FAILED\n", scene,
                    count.problem);
        return false;
    }
    if (count.steadyState == 0) {
        std::printf("allocations per steady-state frame, %s: 0 (budget 0) ok\n", scene);
        return true;
    }
    std::printf(
        "allocations per steady-state frame, %s: %.3f (%llu over %d frames; budget 0) FAILED\n",
        scene, static_cast<double>(count.steadyState) / frames,
        static_cast<unsigned long long>(count.steadyState), frames);
    return false;
}

HL_REFLECT(BenchCounter, Component) {}
HL_REFLECT(BenchSleeper, Component) {
    HL_METHODS(M);
}
HL_REFLECT(BenchRepeater, Component) {
    HL_METHODS(Again);
}

}  // namespace

int main(int argc, char** argv) {
    bench::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bench::RegisterRounds(
        kRounds, {
                     {"plain_virtual_loop", BM_PlainVirtualLoop, 2'000, benchmark::kMicrosecond},
                     {"plain_loop_over_components", BM_PlainLoopOverComponents, 2'000,
                      benchmark::kMicrosecond},
                     {"frame_loop", BM_FrameLoop, 1'000, benchmark::kMicrosecond},
                     {"empty_frame", BM_EmptyFrame, 300'000},
                     {"sleepers_frame", BM_SleepersFrame, 300'000},
                 });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool within = plainCallNs.measured() && frameLoopNs.measured() && emptyFrameNs.measured() &&
                  sleepersFrameNs.measured();
    if (!within) std::printf("frame loop: not measured FAILED\n");
    if (plainCallNs.measured() && frameLoopNs.measured()) {
        const double ratio = frameLoopNs.ns / plainCallNs.ns;
        within = within && ratio <= 2;
        std::printf(
            "frame loop: %.2f ns per updated component vs %.2f ns plain virtual loop = %.2fx "
            "(budget <= 2x) %s\n",
            frameLoopNs.ns, plainCallNs.ns, ratio, Verdict(ratio <= 2));
        if (engineLayoutCallNs.measured())
            std::printf(
                "  the plain loop over the engine's own components: %.2f ns per call = %.2fx the "
                "plain loop\n",
                engineLayoutCallNs.ns, engineLayoutCallNs.ns / plainCallNs.ns);
    }
    if (emptyFrameNs.measured() && sleepersFrameNs.measured()) {
        const double addedUs = (sleepersFrameNs.ns - emptyFrameNs.ns) / 1000;
        within = within && addedUs <= 1;
        std::printf(
            "100,000 sleeping routines + 100,000 pending delayed calls: frame %.3f us vs %.3f us "
            "empty scene = %+.3f us per frame (budget <= 1 us) %s\n",
            sleepersFrameNs.ns / 1000, emptyFrameNs.ns / 1000, addedUs, Verdict(addedUs <= 1));
    }

    within = Report("busy scene", SteadyStateAllocations(), kCountedFrames) && within;
    within = Report("gameplay mid-wave", GameplayAllocations(), kGameplayCountedFrames) && within;
    return within ? 0 : 1;
}
