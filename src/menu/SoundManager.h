// The menu's button click: every press handler plays it first, layered over earlier clicks.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/data/Assets.h"

namespace hl {

class AudioSource;

class SoundManager final : public Component {
    HL_COMPONENT(SoundManager)

    static inline Singleton<SoundManager> instance;

    void ButtonClickSound();

    Ref<AudioSource> audioSource;
    AssetRef<AudioClip> buttonClick;

    void Awake() override;
};

}  // namespace hl
