// The mission's sound desk: a music source and a voice source with their clips. It starts a random
// mission track, rings the phone and plays the caller's voice over ducked music, schedules the end
// of a call, and switches to the end-of-mission, club and effect sounds.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/data/Assets.h"
#include "platform/time/Routine.h"

namespace hl {

class AudioSource;

class VoiceOverManager final : public Component {
    HL_COMPONENT(VoiceOverManager)

    static constexpr double kRingDelay = 2;              // seconds of real time
    static constexpr double kCallMusicVolume = 0.1;      // music under the caller's voice
    static constexpr double kRestoredMusicVolume = 0.5;  // music after a call or for the club

    static inline Singleton<VoiceOverManager> instance;

    // Music.
    void PlayGameMusic();
    void PlayMissionCompleteMusic();
    void PlayMissionFailMusic();
    void PlayClubMusic();

    // A phone call: the ring, the caller's voice, and its end.
    void PlayIncommingCall();
    void OnPlayCallerChatClip();
    void OnCallComplete();
    void OnCancelInvoke();
    void OnCallerChatComplete();

    // Effects.
    void PlayButtonClickSound();
    void PlayCashPickupSound();

    void Awake() override;
    void Start() override;

    // Scene configuration; `callerChatClip` is also set before each call.
    Ref<AudioSource> audioSource;  // voice and effects
    AssetRef<AudioClip> callerChatClip;
    AssetRef<AudioClip> cashPickupEffect;
    AssetRef<AudioClip> mobileRing;
    Ref<AudioSource> gameplayMusicAudioSource;  // music and the button click
    std::vector<AssetRef<AudioClip>> gameplayMusic;
    AssetRef<AudioClip> missionComplete;
    AssetRef<AudioClip> missionFailClip;
    AssetRef<AudioClip> buttonClick;
    AssetRef<AudioClip> clubMusic;

    // Length in seconds of the caller clip being played.
    double clipDuration = 0;

private:
    Routine OnPlayIncommingCall();

    // The source, or null with a warning naming what could not be played.
    [[nodiscard]] AudioSource* Voice(const char* what) const;
    [[nodiscard]] AudioSource* Music(const char* what) const;
    void PlayMusicClip(AssetRef<AudioClip> clip, const char* field);
};

}  // namespace hl
