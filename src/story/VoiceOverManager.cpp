// The sound desk. The ring waits in real time so it comes even while paused; the end of a call is
// a delayed call in game time, so a paused call does not run out behind the pause screen.
#include "story/VoiceOverManager.h"

#include <string>

#include "mission/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "story/MobilePhoneHandler.h"

namespace hl {
namespace {

// Plays the mission's sound through two sources: one for tracks and button clicks, one for the
// ring, the caller and the cash pickup. A call goes from PlayIncommingCall to the ring, then
// OnPlayCallerChatClip swaps in the voice, lowers the music and schedules OnCallComplete. That
// hands over to MobilePhoneHandler::OnCutCall, which calls back OnCancelInvoke and
// OnCallerChatComplete to tidy up, so a hang-up and a voice that runs out end the same way.
void Warn(const std::string& message) {
    Engine::current().trace().Warning("VoiceOverManager: " + message);
}

}  // namespace

void VoiceOverManager::Awake() {
    instance.Register(*this);
}

void VoiceOverManager::Start() {
    PlayGameMusic();
}

AudioSource* VoiceOverManager::Voice(const char* what) const {
    AudioSource* source = audioSource.get();
    if (!source) Warn(std::string("audioSource is not set; ") + what + " does not play");
    return source;
}

AudioSource* VoiceOverManager::Music(const char* what) const {
    AudioSource* source = gameplayMusicAudioSource.get();
    if (!source)
        Warn(std::string("gameplayMusicAudioSource is not set; ") + what + " does not play");
    return source;
}

// ---- music ----

void VoiceOverManager::PlayGameMusic() {
    if (gameplayMusic.empty()) {
        Warn("gameplayMusic is empty; no mission track plays");
        return;
    }
    // Relies on Range leaving out its upper bound: for three tracks the index must be 0, 1 or 2.
    const int index = Random::Shared().Range(0, static_cast<int>(gameplayMusic.size()));
    PlayMusicClip(gameplayMusic[static_cast<std::size_t>(index)], "a gameplayMusic entry");
}

void VoiceOverManager::PlayMissionCompleteMusic() {
    PlayMusicClip(missionComplete, "missionComplete");
}

void VoiceOverManager::PlayMissionFailMusic() {
    PlayMusicClip(missionFailClip, "missionFailClip");
}

// Sets the volume too, which PlayMusicClip does not, so the club track does not inherit the low
// level of a call.
void VoiceOverManager::PlayClubMusic() {
    if (!clubMusic) {
        Warn("clubMusic is not set");
        return;
    }
    AudioSource* music = Music("clubMusic");
    if (!music) return;
    music->SetClip(clubMusic);
    music->SetVolume(kRestoredMusicVolume);
    music->Play();
}

// An unset clip leaves the music that plays alone rather than silencing it.
void VoiceOverManager::PlayMusicClip(AssetRef<AudioClip> clip, const char* field) {
    if (!clip) {
        Warn(std::string(field) + " is not set");
        return;
    }
    AudioSource* music = Music(field);
    if (!music) return;
    music->SetClip(clip);
    music->Play();
}

// ---- phone call ----

void VoiceOverManager::PlayIncommingCall() {
    StartCoroutine(OnPlayIncommingCall());
}

Routine VoiceOverManager::OnPlayIncommingCall() {
    co_await WaitForSecondsRealtime{kRingDelay};
    // The button comes before the ring's clip and source are checked, so a call that cannot ring
    // can still be answered.
    if (GameManager* gm = GameManager::instance.get())
        gm->ActivateReceiveCallBtn();
    else
        Warn("no GameManager in the scene; the receive-call button is not shown");
    if (!mobileRing) {
        Warn("mobileRing is not set; the phone rings silently");
        co_return;
    }
    AudioSource* voice = Voice("the ring");
    if (!voice) co_return;
    voice->SetClip(mobileRing);
    voice->Play();
    // Rings until OnPlayCallerChatClip replaces the clip and turns looping off.
    voice->SetLoop(true);
}

// A call without a caller clip has nothing to wait for: it is scheduled to end at once, so the
// story goes on by the call's flags instead of waiting for a hang-up that may never come.
void VoiceOverManager::OnPlayCallerChatClip() {
    if (!callerChatClip) Warn("callerChatClip is not set; the call ends without a voice");
    // A 12.5-second clip ends the call after 12.5 seconds, no clip after 0.
    clipDuration = callerChatClip ? callerChatClip->length : 0;
    if (AudioSource* voice = Voice("the caller's voice")) {
        // Set even when null, so the ring does not stay on the source; looping goes off or the
        // voice would start over.
        voice->SetClip(callerChatClip);
        voice->SetLoop(false);
        if (callerChatClip) voice->Play();
    }
    if (AudioSource* music = gameplayMusicAudioSource.get())
        music->SetVolume(kCallMusicVolume);
    else
        Warn("gameplayMusicAudioSource is not set; the music is not lowered");
    // The string must match the method's name and the one in OnCancelInvoke, or a hang-up would
    // leave the end pending.
    Invoke("OnCallComplete", clipDuration);
}

void VoiceOverManager::OnCallComplete() {
    if (MobilePhoneHandler* phone = MobilePhoneHandler::instance.get())
        phone->OnCutCall();
    else
        Warn("no MobilePhoneHandler in the scene; the call does not end");
}

void VoiceOverManager::OnCancelInvoke() {
    CancelInvoke("OnCallComplete");
}

// The volume goes to the fixed 0.5, whatever it was before the call: music at 0.8 comes back at
// 0.5.
void VoiceOverManager::OnCallerChatComplete() {
    if (AudioSource* voice = audioSource.get())
        voice->SetClip(nullptr);
    else
        Warn("audioSource is not set; no voice to clear");
    if (AudioSource* music = gameplayMusicAudioSource.get())
        music->SetVolume(kRestoredMusicVolume);
    else
        Warn("gameplayMusicAudioSource is not set; the music volume is not restored");
}

// ---- effects ----

void VoiceOverManager::PlayButtonClickSound() {
    if (!buttonClick) {
        Warn("buttonClick is not set");
        return;
    }
    // PlayOneShot takes the click as an argument, so the source's assigned track stays in place.
    if (AudioSource* music = Music("buttonClick")) music->PlayOneShot(buttonClick);
}

void VoiceOverManager::PlayCashPickupSound() {
    if (!cashPickupEffect) {
        Warn("cashPickupEffect is not set");
        return;
    }
    if (AudioSource* voice = Voice("cashPickupEffect")) voice->PlayOneShot(cashPickupEffect);
}

HL_REFLECT(VoiceOverManager, Component) {
    HL_FIELDS(audioSource, callerChatClip, cashPickupEffect, mobileRing, gameplayMusicAudioSource,
              gameplayMusic, missionComplete, missionFailClip, buttonClick, clubMusic);
    HL_METHODS(PlayGameMusic, PlayIncommingCall, OnPlayCallerChatClip, OnCallComplete,
               OnCancelInvoke, OnCallerChatComplete, PlayMissionCompleteMusic, PlayMissionFailMusic,
               PlayButtonClickSound, PlayClubMusic, PlayCashPickupSound);
}

}  // namespace hl
