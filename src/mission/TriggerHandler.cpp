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

// Turns a touch on a tagged volume into one reaction. On entry the volume is first checked for
// being spent, then its tag is looked up in a fixed table, and the entry found drives a switch
// that works on the touched object, the voice-over manager or the mission controller. The
// component keeps no state of its own: whether a reaction has been used up is recorded in the
// touched object, by deactivating it or disabling its box collider. Leaving a volume bypasses the
// table and concerns a single tag.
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

// A volume that has switched itself off (object deactivated or collider disabled) has already
// given its reaction; a contact still reported for it does nothing.
[[nodiscard]] bool Disarmed(const Collider& volume) {
    // activeInHierarchy also covers a volume whose parent has been switched off, not just one that
    // was deactivated itself.
    return !volume.enabled() || !volume.gameObject().activeInHierarchy();
}

// Named once because the table and OnTriggerExit both need it; entering and leaving must match the
// same tag for the door to open and close.
constexpr std::string_view kNightClubEntrance = "NightClubEntranceDoor";

// The third column is read only by the NightClubEntrance and ClubDoor reactions; a new row with
// either of them needs a state name, as the default is empty. The four weapon tags share one
// reaction because the PickupHandler on the touched object does the selecting.
constexpr TriggerHandler::TagReaction kTags[] = {
    {"BankEntranceDoor", TriggerHandler::Reaction::EnableAnimator},
    {"OfcDoorOpenTrigger", TriggerHandler::Reaction::EnableAnimator},
    {"OfficeEntrancePointer", TriggerHandler::Reaction::Deactivate},
    {"NightClubEntrancePointer", TriggerHandler::Reaction::Deactivate},
    {kNightClubEntrance, TriggerHandler::Reaction::NightClubEntrance, "NightClubDoorAnim"},
    {"ClubDoor2", TriggerHandler::Reaction::ClubDoor, "Door2Anim"},
    {"ClubDoor3", TriggerHandler::Reaction::ClubDoor, "Door3Anim"},
    {"ClubDoor4", TriggerHandler::Reaction::ClubDoor, "Door4Anim"},
    {"ClubMusicTrigger", TriggerHandler::Reaction::ClubMusic},
    {"Cash", TriggerHandler::Reaction::Cash},
    {"PickupAD", TriggerHandler::Reaction::WeaponPickup},
    {"PickupAKGold", TriggerHandler::Reaction::WeaponPickup},
    {"PickupQBZ", TriggerHandler::Reaction::WeaponPickup},
    {"PickupShotgun", TriggerHandler::Reaction::WeaponPickup},
    {"HealthPickup", TriggerHandler::Reaction::Health},
    {"NcDoor", TriggerHandler::Reaction::NcDoor},
};

// The pointer returned leads into the constant table, so it stays valid; null means the tag has no
// reaction and the touch is ignored.
const TriggerHandler::TagReaction* ReactionTo(const GameObject& object) {
    for (const TriggerHandler::TagReaction& entry : kTags)
        if (object.CompareTag(entry.tag)) return &entry;
    return nullptr;
}

}  // namespace

std::span<const TriggerHandler::TagReaction> TriggerHandler::Tags() {
    return kTags;
}

void TriggerHandler::OnTriggerEnter(Collider& other) {
    if (Disarmed(other)) return;
    GameObject& object = other.gameObject();
    const TagReaction* entry = ReactionTo(object);
    if (!entry) return;
    switch (entry->reaction) {
        case Reaction::EnableAnimator:
            EnableAnimator(object);
            break;
        case Reaction::Deactivate:
            object.SetActive(false);
            break;
        case Reaction::NightClubEntrance:
            // The box collider is left enabled here, unlike at the club doors, because the door
            // still has to respond when the player leaves; OnTriggerExit is what disables it.
            EnableAnimator(object);
            PlayState(object, entry->state);
            break;
        case Reaction::ClubDoor:
            // With its box collider off, the volume counts as disarmed when touched again, so the
            // door does not replay its opening.
            DisableBoxCollider(object);
            PlayState(object, entry->state);
            break;
        case Reaction::ClubMusic:
            object.SetActive(false);
            if (auto* voice = VoiceOverManager::instance.get())
                voice->PlayClubMusic();
            else
                Warn("no VoiceOverManager in the scene; the club music does not start");
            break;
        case Reaction::Cash:
            // Deactivating first makes the pickup count once: another contact reported for it
            // stops at the Disarmed check. The sound and the money are independent, so a scene
            // without a voice-over manager still adds the 200.
            object.SetActive(false);
            if (auto* voice = VoiceOverManager::instance.get())
                voice->PlayCashPickupSound();
            else
                Warn("no VoiceOverManager in the scene; the cash pickup sound does not play");
            if (auto* mission = GameManager::instance.get())
                mission->UpdateCash(kCashPickupAmount);
            else
                Warn("no GameManager in the scene; the cash is not counted");
            break;
        case Reaction::WeaponPickup:
            // The weapon is selected while the pickup is still active, and the object is
            // deactivated afterwards even when it has no PickupHandler.
            if (auto* pickup = object.GetComponent<PickupHandler>())
                pickup->SelectWeapon();
            else
                Warn(object.path() + " has no PickupHandler");
            object.SetActive(false);
            break;
        case Reaction::Health:
            object.SetActive(false);
            // The object has been deactivated, not destroyed, so it can still be handed over as
            // the place of the pickup.
            if (auto* mission = GameManager::instance.get())
                mission->IncreaseHealth(&object);
            else
                Warn("no GameManager in the scene; the health pickup does nothing");
            break;
        case Reaction::NcDoor:
            DisableBoxCollider(object);
            EnableAnimator(object);
            break;
    }
}

// There is no Disarmed check on the way out. Disabling the box collider here ends the entrance's
// use: a later entry through that collider is turned away, and the door is not opened again.
void TriggerHandler::OnTriggerExit(Collider& other) {
    GameObject& object = other.gameObject();
    if (!object.CompareTag(kNightClubEntrance)) return;
    DisableBoxCollider(object);
    EnableAnimator(object);
    PlayState(object, "NightClubDoorClose");
}

// Nothing is exposed to the scene, since the tags and states come from the table above.
HL_REFLECT(TriggerHandler, Component) {}

}  // namespace hl
