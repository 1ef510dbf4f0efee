// The player's volumes heard: the profile's volumes of music, effects and voices given to the
// mix from the start, the sliders that show them, and a slider moved, written to the profile and
// heard at once, each group alone.
#include <gtest/gtest.h>

#include "menu/SoundVolumes.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "support/sound/MixTest.h"

namespace hl {
namespace {

class SoundVolumesTest : public MixTest {
protected:
    Slider& NewSlider(const std::string& name) { return Create(name).AddComponent<Slider>(); }
};

TEST_F(SoundVolumesTest, TheProfilesVolumesAreHeardEachOnItsOwnGroup) {
    struct Group {
        const char* clip;
        bool loop;
    };
    const Group groups[] = {{"GameplayTheme", true}, {"RingTone", true}, {"VanceLine", false}};
    std::vector<AudioSource*> sources;
    for (const Group& g : groups) {
        sources.push_back(&Source(g.clip, Clip(g.clip)));
        sources.back()->loop = g.loop;
    }
    // Each clip alone for 2 s at the volumes' default...
    for (AudioSource* source : sources) {
        source->Play();
        Run(2);
        source->Stop();
    }
    PlayerPrefs::SetFloat("MusicVolume", 0.5);
    PlayerPrefs::SetFloat("EffectsVolume", 0.25);
    PlayerPrefs::SetFloat("VoiceVolume", 0);
    Slider& music = NewSlider("Music");
    auto& volumes = Create("Volumes").AddComponent<SoundVolumes>();
    volumes.musicSlider = &music;
    volumes.ShowVolumes();
    EXPECT_DOUBLE_EQ(music.value(), 0.5);
    // ...and again from its start at the profile's.
    for (AudioSource* source : sources) {
        source->Play();
        Run(2);
        source->Stop();
    }
    const SoundMeasure m = Measure();
    const double expected[] = {0.5, 0.25, 0};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(groups[k].clip);
        const double full = m.Rms(2 * k + 0.05, 2 * k + 1.9);
        const double set = m.Rms(6 + 2 * k + 0.05, 6 + 2 * k + 1.9);
        ASSERT_GT(full, 0.01);
        EXPECT_NEAR(set / full, expected[k], 0.02);
    }
}

TEST_F(SoundVolumesTest, ASliderMovedIsKeptInTheProfileAndHeardAtOnce) {
    Slider& effects = NewSlider("Effects");
    auto& volumes = Create("Volumes").AddComponent<SoundVolumes>();
    volumes.effectsSlider = &effects;
    volumes.ShowVolumes();                 // as on waking in a scene, its fields set
    EXPECT_DOUBLE_EQ(effects.value(), 1);  // no volume in the profile yet
    EXPECT_FALSE(engine.prefs().HasKey("EffectsVolume"));
    AudioSource& ring = Source("Phone", Clip("RingTone"));
    ring.loop = true;
    ring.Play();
    Run(2);
    effects.SetValue(0.25);
    Run(2);
    EXPECT_DOUBLE_EQ(PlayerPrefs::GetFloat("EffectsVolume", -1), 0.25);
    EXPECT_FALSE(engine.prefs().HasKey("MusicVolume"));
    // The ring's 2 s pattern, its first pass against its second.
    const SoundMeasure m = Measure();
    EXPECT_NEAR(m.Rms(2.05, 2.4) / m.Rms(0.05, 0.4), 0.25, 0.02);
}

}  // namespace
}  // namespace hl
