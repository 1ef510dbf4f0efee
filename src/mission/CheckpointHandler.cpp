// The checkpoint volume. Each ticked action stands on its own: a manager or an object the action
// needs that the scene lacks skips that action with a warning, and the later actions still run.
#include "mission/CheckpointHandler.h"

#include <array>
#include <string>
#include <string_view>

#include "gameplay/AutoAim.h"
#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "mission/WeaponSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/Macros.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/car/CarCamera.h"
#include "platform/kits/car/CarController.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "story/CutSceneHandler.h"
#include "story/CutSceneManager.h"
#include "story/IkScript.h"
#include "vehicles/GameControl.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

// Puts the class name in front of a message for the trace. `Need`, the setters below and the
// action steps report through it, while `SetActive` hands the same prefix to `SetActiveChecked`
// instead, so both routes read alike in the log.
void Warn(std::string_view message) {
    Engine::current().trace().Warning("CheckpointHandler: " + std::string(message));
}

// The registered manager, or null with a warning naming the action that is skipped.
template <class Holder>
auto* Need(const Holder& holder, std::string_view manager, std::string_view action) {
    // The pointer is fetched at the moment of use and handed back as it is. Callers test it in the
    // `if` that makes the call, which is what turns a missing manager into one skipped action and
    // not a stopped sequence.
    auto* found = holder.get();
    if (!found)
        Warn("no " + std::string(manager) + " in the scene; " + std::string(action) + " skipped");
    return found;
}

// The `action` text only words the warning; it selects and calls nothing. The call site names the
// action here and then makes the real call itself, so the two have to be kept in step by hand.
EnemySpawnManager* Director(std::string_view action) {
    return Need(EnemySpawnManager::instance, "EnemySpawnManager", action);
}
CutSceneHandler* Cutscenes(std::string_view action) {
    return Need(CutSceneHandler::instance, "CutSceneHandler", action);
}
VehicleSwitchingManager* Switcher(std::string_view action) {
    return Need(VehicleSwitchingManager::instance, "VehicleSwitchingManager", action);
}
GameManager* Mission(std::string_view action) {
    return Need(GameManager::instance, "GameManager", action);
}

void SetActive(const Ref<GameObject>& object, bool active, std::string_view field) {
    SetActiveChecked(object, active, "CheckpointHandler: ", field);
}

// Builds an indexed field name for each entry, such as `objectArrayToEnable[2]`, so a warning
// points at the exact slot in the scene data. Entries are handled one by one, and an empty list
// does nothing.
void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active,
                  std::string_view field) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        SetActive(objects[i], active, std::string(field) + "[" + std::to_string(i) + "]");
}

void SetKinematic(const Ref<Rigidbody>& body, bool kinematic, std::string_view field) {
    if (Rigidbody* target = body.get())
        target->SetKinematic(kinematic);
    else
        Warn(std::string(field) + " is not set");
}

// Only switches a component on. No action in this class switches one off again, so the component
// stays enabled until other code changes it.
template <class T>
void Enable(const Ref<T>& component, std::string_view field) {
    if (T* target = component.get())
        target->SetEnabled(true);
    else
        Warn(std::string(field) + " is not set");
}

// The vehicle operations of the switcher are reached through its table, so each one works from
// the moment the switcher lists it, and until then the call is declined with a warning.
void CallSwitcher(std::string_view method, const MethodArg& argument = {}) {
    // Unlike the wrappers above, `method` does two jobs here: it words the warning when there is
    // no switcher, and it is the name looked up in the switcher's table. The compiler can't check
    // that name, so a renamed switcher method needs its string changed too.
    if (VehicleSwitchingManager* switcher = Switcher(method))
        switcher->CallMethod(method, argument);
}

// The character kit's shared player input.
PlayerWeaponInput* PlayerInput(std::string_view action) {
    return Need(PlayerWeaponInput::instance, "PlayerWeaponInput", action);
}

// The on-foot and car objects of the switcher that the volume shows and hides directly.
struct ObjectSwitch {
    // The entries hold pointers to members, not values. The two flags are read from the volume
    // being triggered and the object from the switcher found at that moment, so one constant table
    // serves every volume.
    bool CheckpointHandler::*disable;
    bool CheckpointHandler::*enable;
    Ref<GameObject> VehicleSwitchingManager::*object;
    std::string_view field;
};
// Table order is execution order: player, on-foot camera, car canvas, car camera rig. The last two
// flag pairs are named after vehicle controls and vehicle camera, but the objects they switch are
// `carCanvas` and `carCameraRig`. A new pair also needs its flags in `kActionFlags` and in the
// reflected fields.
constexpr ObjectSwitch kObjectSwitches[] = {
    {&CheckpointHandler::isDisableTpsPlayer, &CheckpointHandler::isEnableTpsPlayer,
     &VehicleSwitchingManager::tpsPlayer, "tpsPlayer"},
    {&CheckpointHandler::isDisableTpsCamera, &CheckpointHandler::isEnableTpsCamera,
     &VehicleSwitchingManager::tpsCamera, "tpsCamera"},
    {&CheckpointHandler::isDisableVehicleControls, &CheckpointHandler::isEnableVehicleControls,
     &VehicleSwitchingManager::carCanvas, "carCanvas"},
    {&CheckpointHandler::isDisableVehicleCamera, &CheckpointHandler::isEnableVehicleCamera,
     &VehicleSwitchingManager::carCameraRig, "carCameraRig"},
};

struct Milestone {
    bool CheckpointHandler::*flag;
    std::string_view event;
};
// The event strings are sent exactly as written, including the different casing of `Chapter_2` and
// `CHAPTER_3`. Changing a letter would report the milestone under another event name.
constexpr Milestone kMilestones[] = {
    {&CheckpointHandler::isAtmCashCollectedGA, "Chapter_1_Atm_Cash_Collected"},
    {&CheckpointHandler::isBossCallMeetMeGA, "Chapter_1_Meet_Me_Call_Received"},
    {&CheckpointHandler::isBossesIntroStartGA, "Chapter_1_Bosses_Intro_Started"},
    {&CheckpointHandler::isEnteredInRestaurantGA, "Chapter_2_Entered_In_Restaurant"},
    {&CheckpointHandler::isKilledJackGA, "Chapter_2_Killed_Jack_Calling_Boss"},
    {&CheckpointHandler::isEnteredShowRoomGA, "CHAPTER_3_Entered_In_Showroom"},
    {&CheckpointHandler::isFoundBossGA, "CHAPTER_3_Found_Boss"},
    {&CheckpointHandler::isPlantedC4GA, "CHAPTER_3_Planted_C4"},
};

// The action flags, each named once; the one-shot sound, ticked by its clip, comes last.
struct ActionFlag {
    bool CheckpointHandler::*flag;
    std::string_view name;
};
// Makes both the member pointer and the text from a single token, so a flag and its reported name
// can't drift apart. The trailing comma separates the entries that `HL_FOR_EACH` strings together.
#define HL_ACTION_FLAG_(flag) ActionFlag{&CheckpointHandler::flag, #flag},
// This order is what `ActionNames` and `TickedActions` return. It follows the order in which
// `PerformActions` runs the steps, but it doesn't drive it: moving an entry changes only the
// listing. The clip is the exception, listed last although it plays before the interrogation, cash
// machine, milestone, debate and gate steps.
constexpr ActionFlag kActionFlags[] = {HL_FOR_EACH(
    HL_ACTION_FLAG_, isActivateNextCheckpoint, isSpawnEnemyWave, isSpawnPoliceCar, haveCutScene,
    startDialogues, isSplitScreen, startWithFadeOut, EnableCompleteEnvironment,
    isDisableTpsControls, isEnableTpsControls, isDisableTpsPlayer, isEnableTpsPlayer,
    isDisableTpsCamera, isEnableTpsCamera, isDisableVehicleControls, isEnableVehicleControls,
    isDisableVehicleCamera, isEnableVehicleCamera, switchToVehicleControls, switchToTpsControls,
    switchToVehicleCamera, switchToTpsCamera, isMissionComplete, isGetInSpawnedVehicle, equipWeapon,
    unEquipWeapon, enableObject, disableObject, disableArray, enableArray, getInCustomVehicle,
    isGetOutSpawnedVehicle, isHideVehicle, isExitVehicle, isTurnOffEngine, directActivateVehicle,
    enableKinematic, disableKinematic, isMakeCall, enableIkScript, autoAimScript,
    isInterrogatePerson, isAtmMachine, isAtmCashCollectedGA, isBossCallMeetMeGA,
    isBossesIntroStartGA, isEnteredInRestaurantGA, isKilledJackGA, isEnteredShowRoomGA,
    isFoundBossGA, isPlantedC4GA, isStartDebate, openBunkerGate)};
#undef HL_ACTION_FLAG_
constexpr std::string_view kOneShotSoundAction = "oneShotClip";

// Built at compile time with one slot more than there are flags. The loop fills all but the last
// slot and `back()` takes the clip's name, so adding a flag resizes the array by itself.
constexpr auto kActionNames = [] {
    std::array<std::string_view, std::size(kActionFlags) + 1> names{};
    for (std::size_t i = 0; i < std::size(kActionFlags); ++i) names[i] = kActionFlags[i].name;
    names.back() = kOneShotSoundAction;
    return names;
}();

// These four are still among the reflected fields, so scene data can hold them, but no step below
// reads them. A flag that gains an action should move from here to `kActionFlags`, so that the two
// lists stay disjoint.
constexpr std::string_view kCarriedFlags[] = {"isOneShotSound", "isEnableChestOpenBtn",
                                              "isOnDiamondPickup", "isElectronicShopModel"};

}  // namespace

// The span looks at a constant with static storage, so callers may keep it as long as they like.
std::span<const std::string_view> CheckpointHandler::ActionNames() {
    return kActionNames;
}

std::span<const std::string_view> CheckpointHandler::CarriedFlags() {
    return kCarriedFlags;
}

// Reports configuration only: an action is listed even if its manager or target is missing. With
// `isMakeCall`, `isSpawnEnemyWave` and a clip set, the result is `isSpawnEnemyWave`, `isMakeCall`,
// `oneShotClip`, whatever order they were ticked in. The views point at static text and outlive
// the volume.
std::vector<std::string_view> CheckpointHandler::TickedActions() const {
    std::vector<std::string_view> ticked;
    for (const ActionFlag& action : kActionFlags)
        if (this->*action.flag) ticked.push_back(action.name);
    if (oneShotClip) ticked.push_back(kOneShotSoundAction);
    return ticked;
}

void CheckpointHandler::OnTriggerEnter(Collider& other) {
    // Tested first, so any other body leaves the volume armed for the player.
    if (!other.CompareTag("Player")) return;
    // Armed only while its object is active: a contact reported after the volume switched itself
    // off (a queued contact, a direct call) does nothing.
    if (!gameObject().activeInHierarchy()) return;
    // Must come before the actions. Anything they set off that leads back here then finds the
    // volume inactive and stops at the check above. It also means an action that switches this
    // very object on again is not undone afterwards.
    gameObject().SetActive(false);
    PerformActions(other.gameObject());
}

// A plain sequence without early returns: each flag is tested on its own, and a step that can't
// run only warns. Order carries meaning, because later steps see what earlier ones changed, and of
// two opposing flags the later step has the last word.
void CheckpointHandler::PerformActions(GameObject& entering) {
    // Comes before the spawns because it moves the director's current checkpoint. If checkpoint 2
    // is current and both this and `isSpawnEnemyWave` are ticked, the director moves to 3 and the
    // wave uses the spawn points and templates of 3. Swapped, the wave would start with the counts
    // of 2 and the advance would then reset its counters.
    if (isActivateNextCheckpoint)
        if (auto* director = Director("ActivateNextCheckpoint")) director->ActivateNextCheckpoint();
    if (isSpawnEnemyWave)
        if (auto* director = Director("SpawnNextEnemyWave")) director->SpawnNextEnemyWave();
    if (isSpawnPoliceCar)
        if (auto* director = Director("SpawnPoliceCar")) director->SpawnPoliceCar();
    if (haveCutScene)
        if (auto* cutscenes = Cutscenes("UpdateCutsceneSection"))
            cutscenes->UpdateCutsceneSection();
    if (startDialogues)
        if (auto* cutscenes = Cutscenes("StartDialogues")) cutscenes->StartDialogues();
    if (isSplitScreen)
        if (auto* cutscenes = Cutscenes("CheckForSplitScreen")) cutscenes->CheckForSplitScreen();
    if (startWithFadeOut)
        if (auto* cutscenes = Cutscenes("CheckForFadeOut")) cutscenes->CheckForFadeOut();
    if (EnableCompleteEnvironment)
        if (auto* director = Director("EnableCompleteEnvironmentInterior"))
            director->EnableCompleteEnvironmentInterior();

    // Runs before the mission-complete step, so the touch controls end up hidden there even if
    // `isEnableTpsControls` is ticked as well.
    SwitchSceneObjects();

    // The two lookups are separate on purpose: without a switcher the controls are left alone, but
    // the mission still completes.
    if (isMissionComplete) {
        if (auto* switcher = Switcher("hiding the touch controls"))
            switcher->TpsControlsStatus(false);
        if (auto* mission = Mission("MissionComplete")) mission->MissionComplete();
    }
    if (isGetInSpawnedVehicle) CallSwitcher("GetInSpawnedVehicle");
    if (equipWeapon)
        if (auto* input = PlayerInput("taking out the primary weapon")) SelectPrimaryWeapon(*input);
    // Follows the equip step, so with both flags ticked putting the weapon away is the last
    // request made.
    if (unEquipWeapon)
        if (auto* input = PlayerInput("putting the weapon away")) input->PutWeaponAway();
    if (enableObject) SetActive(objectToEnable, true, "objectToEnable");
    if (disableObject) SetActive(objectToDisable, false, "objectToDisable");
    // The arrays are disabled before they are enabled, while the single objects above go the other
    // way round. An object in both arrays therefore ends active, and one in both single fields
    // ends inactive unless `objectArrayToEnable` holds it too.
    if (disableArray) SetAllActive(objectArrayToDisable, false, "objectArrayToDisable");
    if (enableArray) SetAllActive(objectArrayToEnable, true, "objectArrayToEnable");
    if (getInCustomVehicle) {
        if (customVehicle)
            CallSwitcher("GetInCustomVehicle", Ref<GameObject>(customVehicle));
        else
            Warn("customVehicle is not set");
    }
    if (isGetOutSpawnedVehicle) CallSwitcher("OnGetOutSpawnedVehicle");
    // Hands over the body that set the volume off, not a configured vehicle, so this suits a
    // vehicle that carries the "Player" tag itself.
    if (isHideVehicle) CallSwitcher("OnHideVehicle", Ref<GameObject>(&entering));
    if (isExitVehicle)
        if (auto* control = Need(GameControl::manager, "GameControl", "GetOutVehicle"))
            control->GetOutVehicle();
    // Needs the `CarController` on the entering body. A player on foot without one gets the
    // warning and nothing else happens.
    if (isTurnOffEngine) {
        if (auto* car = entering.GetComponent<CarController>())
            car->StopEngine();
        else
            Warn(entering.path() + " has no CarController; its engine stays as it is");
    }
    // Works on the configured camera and car directly, without the switcher. The two halves are
    // checked separately, so a missing camera doesn't keep the car's controller from being
    // enabled.
    if (directActivateVehicle) {
        if (CarCamera* camera = vehicleCamera.get())
            camera->SetTarget(vehicleToActivateDirectly.get());
        else
            Warn("vehicleCamera is not set");
        if (!vehicleToActivateDirectly)
            Warn("vehicleToActivateDirectly is not set");
        else if (auto* car = vehicleToActivateDirectly->GetComponent<CarController>())
            car->SetEnabled(true);
        else
            Warn(vehicleToActivateDirectly->path() + " has no CarController");
    }
    // The field names give the state before the action, not after it: `NonkinematicObject` becomes
    // kinematic, so forces stop moving it, and `kinematicObject` is released to the physics
    // simulation.
    if (enableKinematic) SetKinematic(NonkinematicObject, true, "NonkinematicObject");
    if (disableKinematic) SetKinematic(kinematicObject, false, "kinematicObject");
    // The director takes the call data of its current checkpoint. When this volume also advanced,
    // that is the new checkpoint's call.
    if (isMakeCall)
        if (auto* director = Director("MakeTheCall")) director->MakeTheCall();
    if (enableIkScript) Enable(ikScript, "ikScript");
    if (autoAimScript) Enable(autoAim, "autoAim");
    // The clip is its own tick. Testing it before the source keeps a volume without a sound from
    // warning about an `audioSource` it doesn't need.
    if (oneShotClip) {
        if (AudioSource* source = audioSource.get())
            source->PlayOneShot(oneShotClip);
        else
            Warn("audioSource is not set; " + oneShotClip->name + " does not play");
    }
    if (isInterrogatePerson)
        if (auto* cutscenes = Cutscenes("OnStartInterrogation")) cutscenes->OnStartInterrogation();
    if (isAtmMachine)
        if (auto* mission = Mission("ShowCollectingButton")) mission->ShowCollectingButton();
    // Depends on the flags alone, so milestones are reported even when steps above were skipped
    // for want of a manager.
    ReportMilestones();
    if (isStartDebate)
        if (auto* debate = Need(CutSceneManager::instance, "CutSceneManager", "StartDebate"))
            debate->StartDebate();
    if (openBunkerGate)
        if (auto* mission = Mission("OpenBunkerGate")) mission->OpenBunkerGate();
}

// The on-foot controls first, then each object pair, the disabling flag before the enabling one,
// then the switcher's own control and camera switches.
void CheckpointHandler::SwitchSceneObjects() {
    if (isDisableTpsControls)
        if (auto* switcher = Switcher("TpsControlsStatus(false)"))
            switcher->TpsControlsStatus(false);
    if (isEnableTpsControls)
        if (auto* switcher = Switcher("TpsControlsStatus(true)")) switcher->TpsControlsStatus(true);
    // With both flags of a pair ticked the object ends active. The switcher is looked up for each
    // ticked flag, so a scene without one gets a warning per flag, naming the object concerned.
    for (const ObjectSwitch& pair : kObjectSwitches) {
        if (this->*pair.disable)
            if (auto* switcher = Switcher(pair.field))
                SetActive(switcher->*pair.object, false, pair.field);
        if (this->*pair.enable)
            if (auto* switcher = Switcher(pair.field))
                SetActive(switcher->*pair.object, true, pair.field);
    }
    // These come after the direct object switches, and the on-foot call follows the car call in
    // each pair. With both ticked, the on-foot controls or camera are requested last.
    if (switchToVehicleControls)
        if (auto* switcher = Switcher("ActivateCarControls")) switcher->ActivateCarControls();
    if (switchToTpsControls)
        if (auto* switcher = Switcher("SwitchCarControlsToPlayerControls"))
            switcher->SwitchCarControlsToPlayerControls();
    if (switchToVehicleCamera)
        if (auto* switcher = Switcher("ActivateCarCamera")) switcher->ActivateCarCamera();
    if (switchToTpsCamera)
        if (auto* switcher = Switcher("SwitchCarCameraToPlayerCamera"))
            switcher->SwitchCarCameraToPlayerCamera();
}

// Each event goes out with the `Start` status; no milestone has a matching completion event here.
// What keeps an event from repeating is that the volume switches itself off, as nothing in this
// loop remembers what was sent.
void CheckpointHandler::ReportMilestones() {
    for (const Milestone& milestone : kMilestones)
        if (this->*milestone.flag)
            Analytics::ProgressionEvent(ProgressionStatus::Start, std::string(milestone.event));
}

// A new action needs its field here, an entry in `kActionFlags` and a step in `PerformActions`.
// The order of this list has no bearing on the order in which actions run.
HL_REFLECT(CheckpointHandler, Component) {
    HL_FIELDS(
        isActivateNextCheckpoint, isSpawnEnemyWave, isSpawnPoliceCar, isMissionComplete, isMakeCall,
        haveCutScene, startDialogues, isSplitScreen, startWithFadeOut, EnableCompleteEnvironment,
        enableIkScript, ikScript, autoAimScript, autoAim, audioSource, isOneShotSound, oneShotClip,
        isDisableTpsControls, isEnableTpsControls, isDisableTpsPlayer, isEnableTpsPlayer,
        isDisableTpsCamera, isEnableTpsCamera, isDisableVehicleControls, isEnableVehicleControls,
        isDisableVehicleCamera, isEnableVehicleCamera, switchToVehicleControls, switchToTpsControls,
        switchToVehicleCamera, switchToTpsCamera, isGetInSpawnedVehicle, isGetOutSpawnedVehicle,
        getInCustomVehicle, customVehicle, directActivateVehicle, vehicleToActivateDirectly,
        vehicleCamera, isExitVehicle, isHideVehicle, isTurnOffEngine, enableObject, objectToEnable,
        disableObject, objectToDisable, disableArray, objectArrayToDisable, enableArray,
        objectArrayToEnable, enableKinematic, NonkinematicObject, disableKinematic, kinematicObject,
        equipWeapon, unEquipWeapon, isEnableChestOpenBtn, isOnDiamondPickup, isElectronicShopModel,
        isInterrogatePerson, isAtmMachine, isAtmCashCollectedGA, isBossCallMeetMeGA,
        isBossesIntroStartGA, isEnteredInRestaurantGA, isKilledJackGA, isEnteredShowRoomGA,
        isFoundBossGA, isPlantedC4GA, openBunkerGate, isStartDebate);
}

}  // namespace hl
