// A one-shot volume inside a checkpoint's content: the first time the player enters it, it
// switches itself off and performs the actions the scene author ticked on it, always in the same
// order (advance, waves, cutscene, controls and cameras, vehicles, objects, call, sounds, story
// milestones, debate, bunker gate).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"

namespace hl {

class AudioSource;
class AutoAim;
class CarCamera;
class IkScript;
class Rigidbody;

class CheckpointHandler final : public Component {
    HL_COMPONENT(CheckpointHandler)

    // Only a body tagged "Player" passes; a vehicle counts if the scene tags it so.
    void OnTriggerEnter(Collider& other) override;

    // Every action a scene can tick, by the name of the field that ticks it: the flags, and the
    // one-shot sound's clip (the sound plays when a clip is set, whatever isOneShotSound says).
    [[nodiscard]] static std::span<const std::string_view> ActionNames();
    // The flags the data carries that tick no action.
    [[nodiscard]] static std::span<const std::string_view> CarriedFlags();
    // The actions ticked on this volume, in the order of ActionNames.
    [[nodiscard]] std::vector<std::string_view> TickedActions() const;

    // Scene configuration: a flag per action, followed by what the action uses.
    bool isActivateNextCheckpoint = false;
    bool isSpawnEnemyWave = false;
    bool isSpawnPoliceCar = false;
    bool isMissionComplete = false;
    bool isMakeCall = false;
    bool haveCutScene = false;
    bool startDialogues = false;
    bool isSplitScreen = false;
    bool startWithFadeOut = false;
    bool EnableCompleteEnvironment = false;
    bool enableIkScript = false;
    Ref<IkScript> ikScript;
    bool autoAimScript = false;
    Ref<AutoAim> autoAim;
    Ref<AudioSource> audioSource;
    bool isOneShotSound = false;  // carried by the data; a set clip plays either way
    AssetRef<AudioClip> oneShotClip;
    bool isDisableTpsControls = false;
    bool isEnableTpsControls = false;
    bool isDisableTpsPlayer = false;
    bool isEnableTpsPlayer = false;
    bool isDisableTpsCamera = false;
    bool isEnableTpsCamera = false;
    bool isDisableVehicleControls = false;
    bool isEnableVehicleControls = false;
    bool isDisableVehicleCamera = false;
    bool isEnableVehicleCamera = false;
    bool switchToVehicleControls = false;
    bool switchToTpsControls = false;
    bool switchToVehicleCamera = false;
    bool switchToTpsCamera = false;
    bool isGetInSpawnedVehicle = false;
    bool isGetOutSpawnedVehicle = false;
    bool getInCustomVehicle = false;
    Ref<GameObject> customVehicle;
    bool directActivateVehicle = false;
    Ref<GameObject> vehicleToActivateDirectly;
    Ref<CarCamera> vehicleCamera;
    bool isExitVehicle = false;
    bool isHideVehicle = false;
    bool isTurnOffEngine = false;
    bool enableObject = false;
    Ref<GameObject> objectToEnable;
    bool disableObject = false;
    Ref<GameObject> objectToDisable;
    bool disableArray = false;
    std::vector<Ref<GameObject>> objectArrayToDisable;
    bool enableArray = false;
    std::vector<Ref<GameObject>> objectArrayToEnable;
    bool enableKinematic = false;
    Ref<Rigidbody> NonkinematicObject;
    bool disableKinematic = false;
    Ref<Rigidbody> kinematicObject;
    bool equipWeapon = false;
    bool unEquipWeapon = false;
    // Carried by the data; no action reads them.
    bool isEnableChestOpenBtn = false;
    bool isOnDiamondPickup = false;
    bool isElectronicShopModel = false;
    bool isInterrogatePerson = false;
    bool isAtmMachine = false;
    // Story milestones, each reported once as a progression event.
    bool isAtmCashCollectedGA = false;
    bool isBossCallMeetMeGA = false;
    bool isBossesIntroStartGA = false;
    bool isEnteredInRestaurantGA = false;
    bool isKilledJackGA = false;
    bool isEnteredShowRoomGA = false;
    bool isFoundBossGA = false;
    bool isPlantedC4GA = false;
    bool openBunkerGate = false;
    bool isStartDebate = false;

private:
    // Every ticked action, in its fixed order; `entering` is the body that set the volume off.
    void PerformActions(GameObject& entering);
    void SwitchSceneObjects();
    void ReportMilestones();
};

}  // namespace hl
