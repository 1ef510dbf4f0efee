// Sound: mixing one second of the busiest scene (the mission track, a call's voice, the
// motorbike's three motor layers, its tyres and boost, a squealing car, a police siren and eight
// rifle shots a second) offline through
// the loopback device, as a ratio to one second of real time (budget <= 1%); and the time the
// generator takes to make every clip of the content from scratch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/al/AlMixer.h"
#include "platform/audio/al/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace {

// Measures how much of a second the mixer needs to produce a second of sound, then how long the
// clip generator script takes. Shared builds one engine full of playing sources with a loopback
// mixer, and every round of BM_MixOneSecond goes on with that same pair. Each pass steps the
// engine through 60 frames and times only the mixer's part of each. After the benchmarks main runs
// the script, counts the clips it wrote and prints both results, but only the mixing time has a
// budget.
constexpr int kRounds = 5;
constexpr double kMixBudget = 0.01;
constexpr int kFramesPerSecond = 60;
constexpr int kShotsPerSecond = 8;

using bench::Best;

Best mixSecondNs;

// Owns the engine and the mixer; gun and shot merely point into the engine's scene and assets, so
// they hold only while that scene stays loaded. The mixer is declared last of the two owners and
// is therefore destroyed first.
struct Busy {
    std::unique_ptr<hl::Engine> engine;
    std::unique_ptr<hl::AlMixer> mixer;
    hl::AudioSource* gun = nullptr;
    const hl::AudioClip* shot = nullptr;
};

// Never returns null: a file that cannot be read is reported on stderr and registered with a
// length of 0 seconds.
const hl::AudioClip* Clip(hl::Engine& engine, const std::string& name) {
    std::string error;
    const auto wav =
        hl::ReadWav(std::filesystem::path(HEISTLINE_SOUNDS_DIR) / (name + ".wav"), error);
    if (!wav) std::fprintf(stderr, "%s\n", error.c_str());
    return &engine.assets().AddAudioClip({name, wav ? wav->seconds() : 0});
}

// Creates the source in the active scene, so ResetScene must have run before. Clip, loop and pitch
// are set ahead of Play, and the returned reference lets the caller adjust the rest.
hl::AudioSource& Source(hl::Engine& engine, const char* name, const hl::AudioClip* clip,
                        hl::Vector3 at, bool loop, double pitch = 1) {
    auto& source = engine.activeScene().CreateObject(name).AddComponent<hl::AudioSource>();
    source.transform().SetPosition(at);
    source.clip = clip;
    source.loop = loop;
    source.SetPitch(pitch);
    source.Play();
    return source;
}

Busy& Shared() {
    // Built on the first call only, so the cost of opening the device and reading the clips stays
    // out of the timings. Returning the struct by value keeps gun and shot valid, because moving a
    // unique_ptr leaves the engine where it is on the heap.
    static Busy busy = [] {
        Busy b;
        b.engine = std::make_unique<hl::Engine>();
        b.engine->ResetScene("Gameplay");
        std::string error;
        b.mixer = hl::AlMixer::OpenLoopback(HEISTLINE_SOUNDS_DIR, error);
        if (!b.mixer) std::fprintf(stderr, "no loopback mixer: %s\n", error.c_str());
        hl::Engine& e = *b.engine;
        e.activeScene().CreateObject("Camera").AddComponent<hl::Camera>();
        Source(e, "Music", Clip(e, "GameplayTheme"), {}, true).SetVolume(0.1);
        Source(e, "Voice", Clip(e, "C9_AndersonCall"), {}, true);
        Source(e, "Idle", Clip(e, "BikeIdle"), {0, 0, 3}, true);
        Source(e, "Low", Clip(e, "BikeLow"), {0, 0, 3}, true, 1.7);
        Source(e, "High", Clip(e, "BikeHigh"), {0, 0, 3}, true, 1.7);
        Source(e, "Tyres", Clip(e, "TyreRoll"), {0, 0, 3}, true);
        Source(e, "Boost", Clip(e, "BikeNitro"), {0, 0, 3}, true);
        Source(e, "Squeal", Clip(e, "TyreSquealStreet"), {-6, 0, 12}, true);
        Source(e, "Siren", Clip(e, "PoliceSiren"), {10, 0, 30}, true);
        // Has no clip of its own; the benchmark hands it the shot through PlayOneShot.
        b.gun = &Source(e, "Gun", nullptr, {4, 0, 10}, false);
        b.shot = Clip(e, "AssaultRifleShot");
        return b;
    }();
    return busy;
}

void BM_MixOneSecond(benchmark::State& state) {
    Busy& b = Shared();
    if (!b.mixer) {
        state.SkipWithError("no loopback mixer");
        return;
    }
    std::vector<std::int16_t> out;
    // Room for two samples per frame over one second. clear() keeps this capacity, so later passes
    // need not allocate it again inside the timed part.
    out.reserve(static_cast<std::size_t>(b.mixer->rate()) * 2);
    double mixing = 0;
    for (auto _ : state) {
        out.clear();
        // Starts again at zero because each pass records its own full second, not an average over
        // the passes.
        mixing = 0;
        for (int f = 0; f < kFramesPerSecond; ++f) {
            // The game frame and the shot come before the clock starts, so the engine's own work
            // is not charged to the mixer.
            b.engine->Frame(1.0 / kFramesPerSecond);
            if (f % (kFramesPerSecond / kShotsPerSecond) == 0) b.gun->PlayOneShot(b.shot);
            const auto start = bench::SteadyClock::now();
            b.mixer->Follow(*b.engine);
            // One sixtieth of a second of sound: at a rate of 48,000 that is 800 frames, and 60
            // calls make up the full second.
            b.mixer->Render(b.mixer->rate() / kFramesPerSecond, out);
            mixing +=
                std::chrono::duration<double, std::nano>(bench::SteadyClock::now() - start).count();
        }
        mixSecondNs.Add(mixing);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RegisterRounds(kRounds,
                          {{"mix_one_second", BM_MixOneSecond, 3, benchmark::kMillisecond}});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The generator, into an empty folder, so every clip is made.
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("heistline-bench-sounds-" + std::to_string(getpid()));
    const std::string command = std::string("python3 ") + HEISTLINE_SOURCE_DIR +
                                "/scripts/make-sounds --content " + HEISTLINE_SOURCE_DIR +
                                "/content --out " + out.string();
    const auto start = bench::SteadyClock::now();
    // Waits for the script to finish, so the time includes starting Python.
    const int status = std::system(command.c_str());
    const double generation =
        std::chrono::duration<double>(bench::SteadyClock::now() - start).count();
    std::size_t clips = 0;
    double seconds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        if (entry.path().extension() != ".wav") continue;
        // Every .wav counts as a clip, but only one that can be read adds to the seconds of sound.
        ++clips;
        std::string error;
        if (const auto wav = hl::ReadWav(entry.path(), error)) seconds += wav->seconds();
    }
    // Comes before the check below, so a failed run does not leave the folder behind.
    std::filesystem::remove_all(out);

    if (!mixSecondNs.measured() || status != 0) {
        std::printf("sound: not measured FAILED\n");
        return 1;
    }
    // Nanoseconds of work per second of sound: 5,000,000 ns gives 0.005, printed as 5.00 ms and
    // 0.50%, against a limit of 10 ms.
    const double ratio = mixSecondNs.ns / 1e9;
    std::printf(
        "mixing one second of the busiest scene (music, a call, the motorbike's five layers, a "
        "squeal, a siren, %d shots): %.2f ms = %.2f%% of real time (budget <= %.0f%%) %s\n",
        kShotsPerSecond, mixSecondNs.ns / 1e6, ratio * 100, kMixBudget * 100,
        bench::Verdict(ratio <= kMixBudget));
    std::printf("clip generation for the whole content: %zu clips (%.1f s of sound) in %.2f s\n",
                clips, seconds, generation);
    return ratio <= kMixBudget ? 0 : 1;
}
