// The mixer heard: the generated clips rendered offline through the loopback device as the
// engine's sources play them, and the mix measured.
#include <gtest/gtest.h>

#include "platform/audio/al/AlMixer.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "support/sound/MixTest.h"

namespace hl {
namespace {

class AlMixerTest : public MixTest {};

TEST_F(AlMixerTest, ALoopSoundsUntilStoppedAndASourceStoppedIsSilent) {
    AudioSource& ring = Source("Phone", Clip("RingTone"));
    ring.loop = true;
    Run(1);
    ring.Play();
    Run(5);
    ring.Stop();
    Run(1);
    const SoundMeasure m = Measure();
    EXPECT_LT(m.Rms(0, 1), 1e-4);
    // The ring's 2 s pattern sounds in each of its passes, the third one included.
    for (double pass : {1.0, 3.0, 5.0}) {
        SCOPED_TRACE(pass);
        EXPECT_GT(m.Rms(pass, pass + 0.4), 0.05);
    }
    EXPECT_LT(m.Rms(6.05, 7), 1e-4);
}

TEST_F(AlMixerTest, PlaybackIsInRealTimeWhateverTheTimeScale) {
    const AudioClip* click = Clip("ButtonClick");
    AudioSource& source = Source("Menu");
    engine.clock().SetTimeScale(0);
    Run(0.5);
    source.PlayOneShot(click);
    Run(0.5);
    const SoundMeasure m = Measure();
    EXPECT_LT(m.Rms(0, 0.5), 1e-4);
    EXPECT_GT(m.Rms(0.5, 0.54), 0.01);
}

TEST_F(AlMixerTest, VolumeAndDistanceSetHowLoudASourceIs) {
    auto& camera = Create("Camera").AddComponent<Camera>();
    camera.transform().SetPosition({0, 0, 0});
    AudioSource& idle = Source("Bike", Clip("BikeIdle"));
    idle.loop = true;
    idle.Play();
    Run(1);
    idle.SetVolume(0.25);
    Run(1);
    idle.SetVolume(1);
    idle.transform().SetPosition({0, 0, 40});
    Run(1);
    const SoundMeasure m = Measure();
    const double near = m.Rms(0.1, 1), quiet = m.Rms(1.1, 2), far = m.Rms(2.1, 3);
    EXPECT_NEAR(quiet / near, 0.25, 0.03);
    // Eight times the reference distance: an eighth as loud (inverse distance).
    EXPECT_NEAR(far / near, AlMixer::kReferenceDistance / 40, 0.03);
}

TEST_F(AlMixerTest, ThePitchSetsTheEngineLayersFrequency) {
    AudioSource& low = Source("Bike", Clip("BikeLow"));
    low.loop = true;
    low.Play();
    Run(1);
    low.SetPitch(1.5);
    Run(1);
    const SoundMeasure m = Measure();
    // The layer's fundamental is 110 Hz at pitch 1.
    EXPECT_NEAR(m.DominantFrequency(0.2, 1, 60, 400), 110, 3);
    EXPECT_NEAR(m.DominantFrequency(1.2, 2, 60, 400), 165, 4);
}

TEST_F(AlMixerTest, ADestroyedSourceFallsSilent) {
    AudioSource& music = Source("Music", Clip("GameplayTheme"));
    music.Play();
    Run(1);
    Destroy(&music.gameObject());
    Run(1);
    const SoundMeasure m = Measure();
    EXPECT_GT(m.Rms(0, 1), 0.01);
    EXPECT_LT(m.Rms(1.1, 2), 1e-4);
}

}  // namespace
}  // namespace hl
