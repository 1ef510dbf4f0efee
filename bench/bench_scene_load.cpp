// The cost of loading a scene file of 5,000 objects with three small components each: time as a
// ratio to parsing the same text with nlohmann::json alone, and the built scene's memory per
// object.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"

// Every allocation of the process is counted by its usable size, so live bytes can be read
// before and after a build.
namespace {
std::atomic<std::int64_t> liveBytes{0};

void* CountedAlloc(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)),
                        std::memory_order_relaxed);
    return p;
}

void CountedFree(void* p) noexcept {
    if (!p) return;
    liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                        std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}

namespace hl {

class BenchMover : public Component {
    HL_COMPONENT(BenchMover)
    double speed = 0;
    Vector3 direction;
};
HL_REFLECT(BenchMover, Component) {
    HL_FIELDS(speed, direction);
}

class BenchHealth : public Component {
    HL_COMPONENT(BenchHealth)
    int hp = 0;
    int maxHp = 0;
    bool invulnerable = false;
};
HL_REFLECT(BenchHealth, Component) {
    HL_FIELDS(hp, maxHp, invulnerable);
}

class BenchLink : public Component {
    HL_COMPONENT(BenchLink)
    std::string label;
    Ref<GameObject> leader;
};
HL_REFLECT(BenchLink, Component) {
    HL_FIELDS(label, leader);
}

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 50;  // the group's root and its 49 members
constexpr int kObjects = kGroups * kPerGroup;
constexpr double kTimeBudget = 3.0;
constexpr double kBytesBudget = 1024.0;

nlohmann::json Unit(int group, int index) {
    const bool root = index == 0;
    const std::string name = root ? fmt::format("Group_{}", group) : fmt::format("Unit_{}", index);
    nlohmann::json link = {{"label", fmt::format("g{}u{}", group, index)}};
    link["leader"] = root ? nlohmann::json() : nlohmann::json(fmt::format("Group_{}", group));
    return {
        {"name", name},
        {"position", {index, 0, group}},
        {"components",
         {{{"type", "BenchMover"}, {"fields", {{"speed", 1.5 + index}, {"direction", {0, 0, 1}}}}},
          {{"type", "BenchHealth"},
           {"fields", {{"hp", 100}, {"maxHp", 100}, {"invulnerable", index % 7 == 0}}}},
          {{"type", "BenchLink"}, {"fields", link}}}}};
}

const std::string& SceneText() {
    static const std::string text = [] {
        nlohmann::json objects = nlohmann::json::array();
        for (int g = 0; g < kGroups; ++g) {
            nlohmann::json root = Unit(g, 0);
            root["children"] = nlohmann::json::array();
            for (int i = 1; i < kPerGroup; ++i) root["children"].push_back(Unit(g, i));
            objects.push_back(std::move(root));
        }
        return nlohmann::json{{"objects", objects}}.dump(2);
    }();
    return text;
}

std::unique_ptr<Scene> LoadScene(AssetDatabase& assets) {
    const SceneBlueprint blueprint = SceneBlueprint::FromText(SceneText(), "bench.json", "Bench");
    SceneBuilder builder(blueprint, &assets);
    const std::size_t chunk =
        (blueprint.objectCount() + JsonSceneJob::kBuildSteps - 1) / JsonSceneJob::kBuildSteps;
    while (!builder.Step(chunk)) {
    }
    return builder.TakeScene();
}

void BM_ParseJsonOnly(benchmark::State& state) {
    const std::string& text = SceneText();
    std::optional<nlohmann::json> document;
    for (auto _ : state) {
        document.emplace(nlohmann::json::parse(text));
        benchmark::DoNotOptimize(*document);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
    AssetDatabase assets;
    std::unique_ptr<Scene> scene;
    for (auto _ : state) {
        scene = LoadScene(assets);
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        if (scene->objectCount() != kObjects) state.SkipWithError("the scene lost objects");
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// Live bytes of the built scene per object, on the first build of the process: the engine keeps
// freed objects' blocks in its pools, so only a first build shows what a scene really takes. The
// growth of the object table and of the pools' slabs is counted with it.
double MeasureBytesPerObject() {
    AssetDatabase assets;
    (void)SceneText();
    const std::int64_t before = liveBytes.load();
    const std::unique_ptr<Scene> scene = LoadScene(assets);
    return static_cast<double>(liveBytes.load() - before) / kObjects;
}

// The budgeted ratio comes from alternating rounds, the fastest of each kind, so that a busy
// machine slows both sides alike.
double MeasureLoadOverParse(int rounds) {
    using Clock = std::chrono::steady_clock;
    AssetDatabase assets;
    double parse = std::numeric_limits<double>::infinity();
    double load = parse;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        std::optional<nlohmann::json> document(nlohmann::json::parse(SceneText()));
        parse = std::min(parse, std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(*document);
        document.reset();
        start = Clock::now();
        std::unique_ptr<Scene> scene = LoadScene(assets);
        load = std::min(load, std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(scene.get());
    }
    return load / parse;
}

}  // namespace
}  // namespace hl

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Before anything else has made objects.
    const double bytesPerObject = hl::MeasureBytesPerObject();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double ratio = hl::MeasureLoadOverParse(15);
    fmt::print("scene load / JSON parse of the same text: {:.2f}x (budget {:.0f}x)\n", ratio,
               hl::kTimeBudget);
    fmt::print("built scene: {:.0f} bytes per object (budget {:.0f})\n", bytesPerObject,
               hl::kBytesBudget);
    const bool withinBudget = ratio <= hl::kTimeBudget && bytesPerObject <= hl::kBytesBudget;
    if (!withinBudget) fmt::print("OVER BUDGET\n");
    return withinBudget ? 0 : 1;
}
