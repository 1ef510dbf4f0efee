// The fixture of the tests that listen: an engine whose audio sources a loopback mixer follows
// after every frame, the generated clips (their lengths read from the files), and the rendered
// mix, measured through SoundMeasure.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/al/AlMixer.h"
#include "platform/audio/al/WavFile.h"
#include "support/core/EngineTest.h"
#include "support/sound/SoundMeasure.h"

namespace hl {

class MixTest : public EngineTest {
protected:
    static constexpr double kMixFrame = 1.0 / 64;  // adds up exactly in binary

    MixTest() {
        std::string error;
        mixer = AlMixer::OpenLoopback(HEISTLINE_SOUNDS_DIR, error);
        if (!mixer) ADD_FAILURE() << error;
    }

    // The generated clip of that name, as the engine knows it.
    const AudioClip* Clip(const std::string& name) {
        std::string error;
        const std::optional<WavData> wav =
            ReadWav(std::filesystem::path(HEISTLINE_SOUNDS_DIR) / (name + ".wav"), error);
        if (!wav) ADD_FAILURE() << error;
        return &engine.assets().AddAudioClip({.name = name, .length = wav ? wav->seconds() : 0});
    }

    AudioSource& Source(const std::string& name, const AudioClip* clip = nullptr) {
        auto& source = Create(name).AddComponent<AudioSource>();
        source.clip = clip;
        return source;
    }

    // Runs frames for `seconds` of real time, the mix rendered as it goes.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kMixFrame) {
            engine.Frame(kMixFrame);
            if (!mixer) continue;
            mixer->Follow(engine);
            mixer->Render(static_cast<int>(kMixFrame * mixer->rate()), mix);
        }
    }
    // Real seconds rendered so far.
    [[nodiscard]] double Now() const {
        return mixer ? static_cast<double>(mix.size()) / 2 / mixer->rate() : 0;
    }
    [[nodiscard]] SoundMeasure Measure() const {
        return SoundMeasure(mix, 2, mixer ? mixer->rate() : AlMixer::kLoopbackRate);
    }

    std::unique_ptr<AlMixer> mixer;
    std::vector<std::int16_t> mix;
};

}  // namespace hl
