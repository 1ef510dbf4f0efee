// The phone call. Each step names the manager it reaches; a manager missing from the scene skips
// that step with a warning and the call goes on with the rest.
#include "story/MobilePhoneHandler.h"

#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "mission/WeaponSelection.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "story/IkScript.h"
#include "story/Typewriter.h"
#include "story/VoiceOverManager.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

// Runs a phone call from the answer to its end. OnReceiveCall sets the scene and hands the voice
// to VoiceOverManager, which calls OnCutCall back once the clip's length has passed; the hang-up
// button can get there sooner. OnCutCall puts the scene back and then picks the next story step
// from the two cutCall flags, so they must hold the right values when the call ends, not just when
// it starts.
void Warn(const std::string& message) {
    Engine::current().trace().Warning("MobilePhoneHandler: " + message);
}

// Returns null when nothing is registered, so callers test the result before use; `step` only
// completes the warning's text.
template <class Manager>
Manager* Need(const Singleton<Manager>& instance, const char* step) {
    Manager* manager = instance.get();
    if (!manager)
        Warn("no " + std::string(Manager::StaticType().name) + " in the scene; " + step +
             " skipped");
    return manager;
}

void SetActive(const Ref<GameObject>& object, bool active, const char* field) {
    SetActiveChecked(object, active, "MobilePhoneHandler: ", field);
}

void EnablePose(const Ref<IkScript>& pose, bool enabled) {
    if (IkScript* ik = pose.get())
        ik->SetEnabled(enabled);
    else
        Warn("MobileIK is not set");
}

}  // namespace

// VoiceOverManager::OnCallComplete and StoryCutSceneManager::Start find the phone through this
// registration.
void MobilePhoneHandler::Awake() {
    instance.Register(*this);
}

void MobilePhoneHandler::OnReceiveCall() {
    EnablePose(MobileIK, true);
    if (PlayerWeaponInput* input = _playerInput.get())
        input->PutWeaponAway();
    else
        Warn("_playerInput is not set; the weapon stays in hand");
    SetActive(mobile, true, "mobile");
    if (auto* switching = Need(VehicleSwitchingManager::instance, "hiding the touch controls"))
        switching->ActivateMobileControls();
    if (auto* voice = Need(VoiceOverManager::instance, "the caller's voice"))
        voice->OnPlayCallerChatClip();
    SetActive(chatPanel, true, "chatPanel");
    StartCoroutine(OnShowText());
}

// The typewriter started on answering is left to finish on the hidden panel.
void MobilePhoneHandler::OnCutCall() {
    VoiceOverManager* voice = Need(VoiceOverManager::instance, "ending the caller's voice");
    // Cancelling matters on a hang-up: with a 12-second clip cut at 5 seconds, the pending end
    // would otherwise run OnCutCall again at 12 and take a second story step.
    if (voice) voice->OnCancelInvoke();
    SetActive(cutCallBtn, false, "cutCallBtn");
    EnablePose(MobileIK, false);
    SetActive(mobile, false, "mobile");
    SetActive(chatPanel, false, "chatPanel");
    if (voice) voice->OnCallerChatComplete();

    // The first-checkpoint flag wins if both are set, and neither flag set means the mission is
    // over.
    if (cutCallForFirstCheckpoint) {
        SelectPrimaryWeapon();
        ShowTouchControls();
        if (auto* director = Need(EnemySpawnManager::instance, "showing the first checkpoint")) {
            director->UpdateCheckpoint();
            director->ActivateFirstCheckpoint();
        }
    } else if (!cutCallForNextCheckpoint) {
        // This branch leaves the weapon away and the touch controls hidden, unlike the other two.
        if (auto* gm = Need(GameManager::instance, "MissionComplete")) gm->MissionComplete();
    } else {
        SelectPrimaryWeapon();
        ShowTouchControls();
        if (auto* director = Need(EnemySpawnManager::instance, "ActivateNextCheckpoint"))
            director->ActivateNextCheckpoint();
    }
}

Routine MobilePhoneHandler::OnShowText() {
    return TypewriterRoutine(chatText, &fullText, &currentText, delay);
}

// The hl:: qualifier reaches the free function; unqualified, the name would find this member,
// which takes no argument.
void MobilePhoneHandler::SelectPrimaryWeapon() {
    if (PlayerWeaponInput* input = _playerInput.get())
        hl::SelectPrimaryWeapon(*input);
    else
        Warn("_playerInput is not set; the primary weapon is not taken out");
}

// The names read the opposite way round: DeactivateMobileControls brings the touch controls back,
// and ActivateMobileControls hides them in OnReceiveCall.
void MobilePhoneHandler::ShowTouchControls() {
    if (auto* switching = Need(VehicleSwitchingManager::instance, "showing the touch controls"))
        switching->DeactivateMobileControls();
}

HL_REFLECT(MobilePhoneHandler, Component) {
    HL_FIELDS(_playerInput, MobileIK, mobile, cutCallBtn, chatPanel, chatText,
              cutCallForFirstCheckpoint, cutCallForNextCheckpoint, fullText, delay);
    HL_METHODS(OnReceiveCall, OnCutCall);
}

}  // namespace hl
