// The player's trigger reactions, one per tag. A reaction that needs a part the touched object or
// the scene lacks does what it can and leaves a warning for the rest.
#include "mission/TriggerHandler.h"

#include <string>
#include <string_view>

#include "gameplay/PickupHandler.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "story/VoiceOverManager.h"

namespace hl {
namespace {

void Warn(std::string_view message) {
    Engine::current().trace().Warning("TriggerHandler: " + std::string(message));
}

Animator* AnimatorOf(GameObject& object) {
    Animator* animator = object.GetComponent<Animator>();
    if (!animator) Warn(object.path() + " has no Animator");
    return animator;
}

void EnableAnimator(GameObject& object) {
    if (Animator* animator = AnimatorOf(object)) animator->SetEnabled(true);
}

void PlayState(GameObject& object, std::string_view state) {
    if (Animator* animator = AnimatorOf(object)) animator->Play(state);
}

void DisableBoxCollider(GameObject& object) {
    if (auto* box = object.GetComponent<BoxCollider>())
        box->SetEnabled(false);
    else
        Warn(object.path() + " has no BoxCollider");
}

[[nodiscard]] bool IsWeaponPickup(const GameObject& object) {
    return object.CompareTag("PickupAD") || object.CompareTag("PickupAKGold") ||
           object.CompareTag("PickupQBZ") || object.CompareTag("PickupShotgun");
}

// A volume that has switched itself off (object deactivated or collider disabled) has already
// given its reaction; a contact still reported for it does nothing.
[[nodiscard]] bool Disarmed(const Collider& volume) {
    return !volume.enabled() || !volume.gameObject().activeInHierarchy();
}

}  // namespace

void TriggerHandler::OnTriggerEnter(Collider& other) {
    if (Disarmed(other)) return;
    GameObject& object = other.gameObject();
    if (object.CompareTag("BankEntranceDoor") || object.CompareTag("OfcDoorOpenTrigger")) {
        EnableAnimator(object);
    } else if (object.CompareTag("OfficeEntrancePointer") ||
               object.CompareTag("NightClubEntrancePointer")) {
        object.SetActive(false);
    } else if (object.CompareTag("NightClubEntranceDoor")) {
        EnableAnimator(object);
        PlayState(object, "NightClubDoorAnim");
    } else if (object.CompareTag("ClubDoor2")) {
        DisableBoxCollider(object);
        PlayState(object, "Door2Anim");
    } else if (object.CompareTag("ClubDoor3")) {
        DisableBoxCollider(object);
        PlayState(object, "Door3Anim");
    } else if (object.CompareTag("ClubDoor4")) {
        DisableBoxCollider(object);
        PlayState(object, "Door4Anim");
    } else if (object.CompareTag("ClubMusicTrigger")) {
        object.SetActive(false);
        if (auto* voice = VoiceOverManager::instance.get())
            voice->PlayClubMusic();
        else
            Warn("no VoiceOverManager in the scene; the club music does not start");
    } else if (object.CompareTag("Cash")) {
        object.SetActive(false);
        if (auto* voice = VoiceOverManager::instance.get())
            voice->PlayCashPickupSound();
        else
            Warn("no VoiceOverManager in the scene; the cash pickup sound does not play");
        if (auto* mission = GameManager::instance.get())
            mission->UpdateCash(kCashPickupAmount);
        else
            Warn("no GameManager in the scene; the cash is not counted");
    } else if (IsWeaponPickup(object)) {
        if (auto* pickup = object.GetComponent<PickupHandler>())
            pickup->SelectWeapon();
        else
            Warn(object.path() + " has no PickupHandler");
        object.SetActive(false);
    } else if (object.CompareTag("HealthPickup")) {
        object.SetActive(false);
        if (auto* mission = GameManager::instance.get())
            mission->IncreaseHealth(&object);
        else
            Warn("no GameManager in the scene; the health pickup does nothing");
    } else if (object.CompareTag("NcDoor")) {
        DisableBoxCollider(object);
        EnableAnimator(object);
    }
}

void TriggerHandler::OnTriggerExit(Collider& other) {
    GameObject& object = other.gameObject();
    if (!object.CompareTag("NightClubEntranceDoor")) return;
    DisableBoxCollider(object);
    EnableAnimator(object);
    PlayState(object, "NightClubDoorClose");
}

HL_REFLECT(TriggerHandler, Component) {}

}  // namespace hl
