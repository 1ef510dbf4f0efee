// Button clicks as one-shots, so a quick second press layers over the first instead of cutting it.
#include "menu/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace hl {

void SoundManager::Awake() {
    instance.Register(*this);
}

void SoundManager::ButtonClickSound() {
    AudioSource* source = audioSource.get();
    if (!source) {
        Engine::current().trace().Warning("SoundManager: audioSource is not set");
        return;
    }
    source->PlayOneShot(buttonClick);
}

HL_REFLECT(SoundManager, Component) {
    HL_FIELDS(audioSource, buttonClick);
    HL_METHODS(ButtonClickSound);
}

}  // namespace hl
