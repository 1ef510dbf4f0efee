// The cost of loading scene files of 500, 5,000 and 50,000 objects with three small components
// each: the time for 50,000 as a ratio to the cheapest parse of the same text (nlohmann::json's
// event parser with nothing done per event; the parse into a document is shown beside it), the
// time per object, which must not grow with the size of the file, and the built scene's memory
// per object.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "BenchSupport.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"

// Every allocation of the process is counted by its usable size, so live bytes can be read
// before and after a build.
namespace {
// Generates JSON scene texts in memory, times an event parse, a document parse and a full scene
// load of each, and checks the load against three budgets. main first measures the memory of one
// built scene, then runs the benchmarks, whose results gather in arrays indexed like kSizes, and
// last turns them into ratios, a report and the exit code. Parses and loads of one size read the
// same cached text, so their ratio compares work on identical input. The replaced global new and
// delete keep liveBytes current, which the memory measurement reads before and after its load.
std::atomic<std::int64_t> liveBytes{0};

void* CountedAlloc(std::size_t size) {
    // malloc(0) may return null, which the next line would take for a failure, so an empty request
    // asks for one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // The usable size can exceed the request. CountedFree has only the pointer and reads the same
    // figure from it, so each block subtracts exactly what it added.
    liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)),
                        std::memory_order_relaxed);
    return p;
}

void CountedFree(void* p) noexcept {
    // Deleting null is legal and was never counted, so it must leave the total alone.
    if (!p) return;
    // The size has to be read before free(), after which the pointer may no longer be passed to
    // malloc_usable_size.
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
    // This form reports failure by returning null. It is noexcept, so a bad_alloc escaping from
    // CountedAlloc would end the process.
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
// The sized forms ignore the size the compiler passes: it is the requested size, while the total
// is kept in usable sizes.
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

// The three component classes and their reflected field names must match the "type" and "fields"
// strings that Unit writes. A rename on one side needs the same rename on the other.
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
    // In the scene text this is the name of the group's root object, or null for the root itself.
    Ref<GameObject> leader;
};
HL_REFLECT(BenchLink, Component) {
    HL_FIELDS(label, leader);
}

namespace {

// Sizes in kSizes must be multiples of this: MakeSceneText divides by it and drops any remainder,
// and BM_LoadScene then finds fewer objects than it expects.
constexpr int kPerGroup = 50;                                // the group's root and its 49 members
constexpr std::array<int, 3> kSizes = {500, 5'000, 50'000};  // objects
constexpr std::size_t kLargest = kSizes.size() - 1;
constexpr std::size_t kMemorySize = 1;  // the file whose built scene's memory is measured
constexpr int kRounds = 5;
constexpr double kTimeBudget = 2.0;      // times the cheapest parse, for the largest file
constexpr double kFlatnessBudget = 1.2;  // the dearest time per object over the cheapest
constexpr double kBytesBudget = 1024.0;

using bench::Best;
// One slot per entry of kSizes; the Size template argument of a benchmark is the index into it.
std::array<Best, kSizes.size()> loadNs, saxParseNs, documentParseNs;

// Index 0 makes the root of a group, any other index a member. Unit names repeat from group to
// group, but Group_ names are unique, so a leader given by name points at one object. For group 3,
// index 7 the result is Unit_7 at (7, 0, 3), labelled g3u7, led by Group_3 and invulnerable, as 7
// % 7 is 0.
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

std::string MakeSceneText(int objectCount) {
    nlohmann::json objects = nlohmann::json::array();
    // 500 objects make 10 groups, each a root with 49 children nested under it, so the top-level
    // array holds only the roots.
    for (int g = 0; g < objectCount / kPerGroup; ++g) {
        nlohmann::json root = Unit(g, 0);
        root["children"] = nlohmann::json::array();
        for (int i = 1; i < kPerGroup; ++i) root["children"].push_back(Unit(g, i));
        objects.push_back(std::move(root));
    }
    return nlohmann::json{{"objects", objects}}.dump(2);
}

// Builds each text on first use and keeps it for the life of the process, so the returned
// reference stays valid and later rounds reuse the text.
const std::string& SceneText(std::size_t size) {
    static std::array<std::string, kSizes.size()> texts;
    if (texts[size].empty()) texts[size] = MakeSceneText(kSizes[size]);
    return texts[size];
}

// Goes the whole way from text to finished scene: parse into a blueprint, build in chunks, take
// the result. The blueprint and the builder are locals, so they are gone when a caller looks at
// the scene.
std::unique_ptr<Scene> LoadScene(AssetDatabase& assets, std::size_t size) {
    const SceneBlueprint blueprint =
        SceneBlueprint::FromText(SceneText(size), "bench.json", "Bench");
    SceneBuilder builder(blueprint, &assets);
    // Rounds up. Plain division would give a chunk of 0 for a blueprint with fewer objects than
    // kBuildSteps.
    const std::size_t chunk =
        (blueprint.objectCount() + JsonSceneJob::kBuildSteps - 1) / JsonSceneJob::kBuildSteps;
    // Step returns true once the build is done, and only then is the scene taken.
    while (!builder.Step(chunk)) {
    }
    return builder.TakeScene();
}

// The cheapest parse: every event of the text taken and dropped.
struct DroppingSax : nlohmann::json::json_sax_t {
    // Returning true tells the parser to carry on; false would stop it at that event.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Makes sax_parse return false, which BM_SaxParse reports as an error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

// The size is a template argument so that each instantiation is a plain function of the state, as
// the table in main needs.
template <std::size_t Size>
void BM_SaxParse(benchmark::State& state) {
    // Fetched ahead of the timed body, so generating the text is not part of the parse time.
    const std::string& text = SceneText(Size);
    const double ns = bench::NanosPerIteration(state, [&] {
        DroppingSax sax;
        if (!nlohmann::json::sax_parse(text, &sax)) state.SkipWithError("the text did not parse");
    });
    saxParseNs[Size].Add(ns);
}

template <std::size_t Size>
void BM_DocumentParse(benchmark::State& state) {
    const std::string& text = SceneText(Size);
    std::optional<nlohmann::json> document;
    // The old document is dropped in a step of its own. Otherwise emplace would destroy it within
    // the parse step and add the cost of freeing a whole tree.
    const double ns = bench::NanosPerIterationAfter(
        state, [&] { document.reset(); },
        [&] {
            document.emplace(nlohmann::json::parse(text));
            benchmark::DoNotOptimize(*document);
        });
    documentParseNs[Size].Add(ns);
}

template <std::size_t Size>
void BM_LoadScene(benchmark::State& state) {
    // Declared before the scene, so the scene is destroyed first when the function ends.
    AssetDatabase assets;
    std::unique_ptr<Scene> scene;
    const double ns = bench::NanosPerIterationAfter(
        state, [&] { scene.reset(); },
        [&] {
            scene = LoadScene(assets, Size);
            benchmark::DoNotOptimize(scene.get());
        });
    // A load that dropped objects would look faster than it is, so its time is not recorded.
    if (!scene || scene->objectCount() != static_cast<std::size_t>(kSizes[Size])) {
        state.SkipWithError("the scene lost objects");
        return;
    }
    loadNs[Size].Add(ns);
}

// Live bytes of the built scene per object, on the first build of the process: the engine keeps
// freed objects' blocks in its pools, so only a first build shows what a scene really takes. The
// growth of the object table and of the pools' slabs is counted with it.
double MeasureBytesPerObject() {
    AssetDatabase assets;
    (void)SceneText(kMemorySize);
    // The text and the asset database already exist here, so neither counts towards the scene.
    const std::int64_t before = liveBytes.load();
    const std::unique_ptr<Scene> scene = LoadScene(assets, kMemorySize);
    // Read while the scene is still alive. With 5,000 objects, growth of 5,120,000 bytes gives
    // 1,024 per object, just within the budget.
    return static_cast<double>(liveBytes.load() - before) / kSizes[kMemorySize];
}

}  // namespace
}  // namespace hl

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Before anything else has made objects.
    const double bytesPerObject = hl::MeasureBytesPerObject();
    using hl::BM_DocumentParse;
    using hl::BM_LoadScene;
    using hl::BM_SaxParse;
    bench::RegisterRounds(
        hl::kRounds, {
                         {"sax_parse_500", BM_SaxParse<0>, 0, benchmark::kMillisecond},
                         {"document_parse_500", BM_DocumentParse<0>, 0, benchmark::kMillisecond},
                         {"load_scene_500", BM_LoadScene<0>, 0, benchmark::kMillisecond},
                         {"sax_parse_5000", BM_SaxParse<1>, 0, benchmark::kMillisecond},
                         {"document_parse_5000", BM_DocumentParse<1>, 0, benchmark::kMillisecond},
                         {"load_scene_5000", BM_LoadScene<1>, 0, benchmark::kMillisecond},
                         {"sax_parse_50000", BM_SaxParse<2>, 0, benchmark::kMillisecond},
                         {"document_parse_50000", BM_DocumentParse<2>, 0, benchmark::kMillisecond},
                         {"load_scene_50000", BM_LoadScene<2>, 0, benchmark::kMillisecond},
                     });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A benchmark that was filtered out or skipped leaves its slot unmeasured, and the ratios
    // below would mean nothing without it.
    for (std::size_t i = 0; i < hl::kSizes.size(); ++i)
        if (!hl::loadNs[i].measured() || !hl::saxParseNs[i].measured() ||
            !hl::documentParseNs[i].measured())
            return 1;
    const std::size_t largest = hl::kLargest;
    const double ratio = hl::loadNs[largest].ns / hl::saxParseNs[largest].ns;
    const bool timeWithin = ratio <= hl::kTimeBudget;
    fmt::print(
        "scene load of {} objects: {:.1f} ms vs {:.1f} ms event parse of the same text = {:.2f}x "
        "(budget <= {:.0f}x) {}; vs {:.1f} ms parse into a document = {:.2f}x\n",
        hl::kSizes[largest], hl::loadNs[largest].ns / 1e6, hl::saxParseNs[largest].ns / 1e6, ratio,
        hl::kTimeBudget, bench::Verdict(timeWithin), hl::documentParseNs[largest].ns / 1e6,
        hl::loadNs[largest].ns / hl::documentParseNs[largest].ns);
    // Starting from infinity and 0 lets the first size set both ends.
    double cheapest = std::numeric_limits<double>::infinity(), dearest = 0;
    std::string perObject;
    for (std::size_t i = 0; i < hl::kSizes.size(); ++i) {
        const double ns = hl::loadNs[i].ns / hl::kSizes[i];
        cheapest = std::min(cheapest, ns);
        dearest = std::max(dearest, ns);
        perObject += fmt::format("{}{:.0f} ns with {}", i ? ", " : "", ns, hl::kSizes[i]);
    }
    // The spread counts in either direction, so a small file that costs more per object fails as
    // well. With 2,000 ns and 2,300 ns as the extremes the quotient is 1.15, printed as +15%
    // against a budget of +20%.
    const bool flatWithin = dearest / cheapest <= hl::kFlatnessBudget;
    fmt::print(
        "scene load per object: {} objects = {:+.0f}% from cheapest to dearest (budget <= "
        "{:+.0f}%) {}\n",
        perObject, (dearest / cheapest - 1) * 100, (hl::kFlatnessBudget - 1) * 100,
        bench::Verdict(flatWithin));
    const bool bytesWithin = bytesPerObject <= hl::kBytesBudget;
    fmt::print("built scene: {:.0f} bytes per object (budget <= {:.0f}) {}\n", bytesPerObject,
               hl::kBytesBudget, bench::Verdict(bytesWithin));
    // Succeeds only if all three budgets hold; the document parse is printed for comparison and
    // decides nothing.
    return timeWithin && flatWithin && bytesWithin ? 0 : 1;
}
