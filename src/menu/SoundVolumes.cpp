// Each frame compares the sliders with what they last showed, so a value set by a drag, a script
// or the scene is taken the same way.
#include "menu/SoundVolumes.h"

#include "platform/audio/AudioWorld.h"
#include "platform/core/Engine.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {
namespace {

// The slider is a pointer to member, so one constant table serves whichever component runs the
// loop; the two functions read and write the stored volume.
struct Group {
    SoundGroup group;
    Ref<Slider> SoundVolumes::*slider;
    double (*get)();
    void (*set)(double);
};

// A row's position is also its index in shown_, and both loops run to kSoundGroupCount, so the
// table needs a row for each index.
constexpr Group kGroups[] = {
    {SoundGroup::music, &SoundVolumes::musicSlider, &PlayerPrefHandler::GetMusicVolume,
     &PlayerPrefHandler::SetMusicVolume},
    {SoundGroup::effects, &SoundVolumes::effectsSlider, &PlayerPrefHandler::GetEffectsVolume,
     &PlayerPrefHandler::SetEffectsVolume},
    {SoundGroup::voices, &SoundVolumes::voiceSlider, &PlayerPrefHandler::GetVoiceVolume,
     &PlayerPrefHandler::SetVoiceVolume},
};

}  // namespace

void SoundVolumes::Awake() {
    ShowVolumes();
}

void SoundVolumes::ShowVolumes() {
    AudioWorld& audio = AudioWorld::Of(Engine::current());
    for (int k = 0; k < kSoundGroupCount; ++k) {
        const Group& g = kGroups[k];
        audio.SetGroupVolume(g.group, g.get());
        // Reads the volume back, so the slider shows what the audio world holds rather than the
        // stored number.
        const double volume = audio.groupVolume(g.group);
        if (Slider* slider = (this->*g.slider).get()) {
            slider->SetRange(0, 1);
            slider->SetValue(volume);
        }
        // Recording the volume here keeps Update from taking it for a user's change.
        shown_[k] = volume;
    }
}

void SoundVolumes::Update() {
    AudioWorld& audio = AudioWorld::Of(Engine::current());
    for (int k = 0; k < kSoundGroupCount; ++k) {
        const Group& g = kGroups[k];
        const Slider* slider = (this->*g.slider).get();
        // Only a moved slider is stored and applied: going from 0.8 to 0.5 writes 0.5 once, and
        // the next frame finds both equal and skips.
        if (!slider || slider->value() == shown_[k]) continue;
        shown_[k] = slider->value();
        g.set(shown_[k]);
        audio.SetGroupVolume(g.group, shown_[k]);
    }
}

HL_REFLECT(SoundVolumes, Component) {
    HL_FIELDS(musicSlider, effectsSlider, voiceSlider);
    HL_METHODS(ShowVolumes);
}

}  // namespace hl
