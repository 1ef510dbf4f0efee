// Event-to-manager forwarding. An event whose manager is not in this scene reaches nothing and
// leaves a warning in the trace.
#include "story/AnimationEventHandler.h"

#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "mission/HeliEnemySpawnHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/kits/Analytics.h"
#include "story/CutSceneHandler.h"
#include "story/IntroSceneManager.h"
#include "story/MobilePhoneHandler.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

// Looks the manager up at the moment of the event and calls one of its methods without arguments.
// The manager type is deduced from the Singleton passed in, so a call site names just the
// instance, the method and the event. The event string is used only in the warning, which also
// names the manager type; nothing checks it against the calling method, so a renamed event needs
// its string changed by hand.
template <class Manager, class Operation>
void Forward(const Singleton<Manager>& instance, Operation operation, const char* event) {
    // get() is tested on each event, so a scene without this manager gets a trace line instead of
    // a null call.
    if (Manager* manager = instance.get()) {
        (manager->*operation)();
        // Without this return a delivered event would fall through to the warning below.
        return;
    }
    Engine::current().trace().Warning(std::string("animation event ") + event + " has no " +
                                      std::string(Manager::StaticType().name) + " to reach");
}

// The wait between the meeting event and its three steps in OnEnableMeetingSceneCall.
constexpr double kMeetingSceneDelay = 3;  // seconds of real time

}  // namespace

// Public entry for the event; the work sits in the private step below, which is not in the
// reflected list.
void AnimationEventHandler::OnKillEffectImgComplete() {
    OnDeactivateKillEffectImgCall();
}
// Passes the public event's name rather than its own, so the trace shows the name found in the
// animation data.
void AnimationEventHandler::OnDeactivateKillEffectImgCall() {
    Forward(GameManager::instance, &GameManager::DeactivateKillEffectImg,
            "OnKillEffectImgComplete");
}

// The event name speaks of the heli, but the method it reaches is SwitchCameraToPlayer; follow the
// call, not the name, when wiring animations.
void AnimationEventHandler::OnSwitchCameraToHeliEvent() {
    Forward(HeliEnemySpawnHandler::instance, &HeliEnemySpawnHandler::SwitchCameraToPlayer,
            "OnSwitchCameraToHeliEvent");
}
void AnimationEventHandler::OnSpawnHeliEnemyEvent() {
    Forward(HeliEnemySpawnHandler::instance, &HeliEnemySpawnHandler::SpawnVehicleEnemy,
            "OnSpawnHeliEnemyEvent");
}
void AnimationEventHandler::ShowHandPointers() {
    Forward(HeliEnemySpawnHandler::instance, &HeliEnemySpawnHandler::EnableHandPointers,
            "ShowHandPointers");
}

// The five intro methods report straight to Analytics without Forward, so they need no manager in
// the scene. Each sends a Start status with its own fixed string, and the strings differ only in
// the last digit.
void AnimationEventHandler::Intro1GA() {
    Analytics::ProgressionEvent(ProgressionStatus::Start, "Chapter_1_IntroCutScene_1");
}
void AnimationEventHandler::Intro2GA() {
    Analytics::ProgressionEvent(ProgressionStatus::Start, "Chapter_1_IntroCutScene_2");
}
void AnimationEventHandler::Intro3GA() {
    Analytics::ProgressionEvent(ProgressionStatus::Start, "Chapter_1_IntroCutScene_3");
}
void AnimationEventHandler::Intro4GA() {
    Analytics::ProgressionEvent(ProgressionStatus::Start, "Chapter_1_IntroCutScene_4");
}
void AnimationEventHandler::Intro5GA() {
    Analytics::ProgressionEvent(ProgressionStatus::Start, "Chapter_1_IntroCutScene_5");
}

void AnimationEventHandler::OnPerformShowroomExplosionEvent() {
    Forward(GameManager::instance, &GameManager::PerformShowroomExplosion,
            "OnPerformShowroomExplosionEvent");
}
void AnimationEventHandler::OnStartAndersonClubExplosionEvent() {
    Forward(GameManager::instance, &GameManager::StartAndersonClubExplosion,
            "OnStartAndersonClubExplosionEvent");
}
// Same split as OnKillEffectImgComplete: a reflected entry and a private step that reports a
// missing GameManager under the public name.
void AnimationEventHandler::ActivateCamera() {
    OnActivateCamera();
}
void AnimationEventHandler::OnActivateCamera() {
    Forward(GameManager::instance, &GameManager::ActivateFollowCamera, "ActivateCamera");
}
// The private step behind this entry calls SwitchBikeCameraToPlayerCamera and warns as
// "OnBikeExit".
void AnimationEventHandler::OnBikeExit() {
    OnBikeExitComplete();
}
void AnimationEventHandler::OnBikeExitComplete() {
    Forward(VehicleSwitchingManager::instance,
            &VehicleSwitchingManager::SwitchBikeCameraToPlayerCamera, "OnBikeExit");
}
// The spelling without the "t" is the event's name here, in the header and in the reflected list.
// Correcting it in one place would separate it from the others and from animation data that uses
// it.
void AnimationEventHandler::OnHideFighPack1() {
    Forward(IntroSceneManager::instance, &IntroSceneManager::HideEnemyFightPack1,
            "OnHideFighPack1");
}
void AnimationEventHandler::OnHideFightPack2() {
    Forward(IntroSceneManager::instance, &IntroSceneManager::HideEnemyFightPack2,
            "OnHideFightPack2");
}
void AnimationEventHandler::OnHideFightPack3() {
    Forward(IntroSceneManager::instance, &IntroSceneManager::HideEnemyFightPack3,
            "OnHideFightPack3");
}
void AnimationEventHandler::OnActivatePoliceChase() {
    Forward(IntroSceneManager::instance, &IntroSceneManager::ActivatePoliceChase,
            "OnActivatePoliceChase");
}
void AnimationEventHandler::OnActivateSecondPoliceChase() {
    Forward(IntroSceneManager::instance, &IntroSceneManager::ActivateSecondPoliceChase,
            "OnActivateSecondPoliceChase");
}
void AnimationEventHandler::OnShowGameTitle() {
    Forward(IntroSceneManager::instance, &IntroSceneManager::ShowGameTitle, "OnShowGameTitle");
}
void AnimationEventHandler::OnLoadMainMenu() {
    Forward(IntroSceneManager::instance, &IntroSceneManager::LoadMainMenu, "OnLoadMainMenu");
}
// CutSceneHandler::EndOfDialogue can reach the same GameManager::MissionComplete, so a mission may
// be ended by an animation event or by its last line of dialogue.
void AnimationEventHandler::OnMissionCompleteEvent() {
    Forward(GameManager::instance, &GameManager::MissionComplete, "OnMissionCompleteEvent");
}
void AnimationEventHandler::OnShowFewHoursLaterPanelEvent() {
    Forward(GameManager::instance, &GameManager::ShowFewHoursLaterPanel,
            "OnShowFewHoursLaterPanelEvent");
}
void AnimationEventHandler::OnResetPlayerForLuxuryHouseEvent() {
    Forward(EnemySpawnManager::instance, &EnemySpawnManager::ResetPlayerForLuxuryHouse,
            "OnResetPlayerForLuxuryHouseEvent");
}
void AnimationEventHandler::OnEnableSecondaryEnvironmentEvent() {
    Forward(EnemySpawnManager::instance, &EnemySpawnManager::EnableSecondaryEnvironment,
            "OnEnableSecondaryEnvironmentEvent");
}
// The spawn manager is not told which scene is meant: it gets the general ActivateNextCheckpoint,
// the same call the meeting routine makes after its wait.
void AnimationEventHandler::ActivateMurderHouseScene() {
    Forward(EnemySpawnManager::instance, &EnemySpawnManager::ActivateNextCheckpoint,
            "ActivateMurderHouseScene");
}
// Returns at once; the checkpoint, the button and the chat panel follow three seconds later in the
// routine.
void AnimationEventHandler::ActivateMeetingScene() {
    StartCoroutine(OnEnableMeetingSceneCall());
}

// Each manager is looked up when its step comes, after the wait: the scene may have changed.
Routine AnimationEventHandler::OnEnableMeetingSceneCall() {
    // Real time, so the wait also runs out while the time scale is 0.
    co_await WaitForSecondsRealtime{kMeetingSceneDelay};
    // The three steps are independent: a missing manager leaves its own warning and the next step
    // still runs. Both Forward calls carry the same event name, so the manager type in the warning
    // tells them apart.
    Forward(EnemySpawnManager::instance, &EnemySpawnManager::ActivateNextCheckpoint,
            "ActivateMeetingScene");
    Forward(GameManager::instance, &GameManager::EnableIntroAcceptBtn, "ActivateMeetingScene");
    // Forward cannot serve here because the target is an object held in a field of the manager,
    // not a method. The two warnings separate a missing handler from a handler whose chatPanel is
    // unset.
    if (MobilePhoneHandler* phone = MobilePhoneHandler::instance.get()) {
        if (GameObject* panel = phone->chatPanel.get())
            panel->SetActive(false);
        else
            Engine::current().trace().Warning(
                "animation event ActivateMeetingScene: MobilePhoneHandler.chatPanel is not set");
    } else {
        Engine::current().trace().Warning(
            "animation event ActivateMeetingScene has no MobilePhoneHandler to reach");
    }
}

// The handler stops the section's camera animator as its first step and sets it running again from
// its intro text routine.
void AnimationEventHandler::OnPerformScreenShotIntro() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::PerformScreenShotIntro,
            "OnPerformScreenShotIntro");
}
// Moves the section's camera chain on by one shot per event, and does nothing in a section whose
// haveNextCutScene is off.
void AnimationEventHandler::OnCheckForNextCutsceneCall() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForNextCutScene,
            "OnCheckForNextCutsceneCall");
}
// Despite the name, this starts the whole shot sequence: the camera animator stops, and the flash
// follows after a real-time wait.
void AnimationEventHandler::OnWaitForHeadShot() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::ActivateRevolverMuzzleFlash,
            "OnWaitForHeadShot");
}
// Raises a flag at most; the views slide back over the following frames in
// CutSceneHandler::Update.
void AnimationEventHandler::OnDisableSplitScreen() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForDisableSplitScreen,
            "OnDisableSplitScreen");
}
// Leads to CheckForFadeIn, so the game starts at once in a section without a fade-in and otherwise
// waits for the black to close.
void AnimationEventHandler::OnCheckForStartGameAfterDialogueEvent() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForStartGameAfterDialogue,
            "OnCheckForStartGameAfterDialogueEvent");
}
// Advances to the next section without looking at the section's ActivateNextCutScene flag; that
// flag matters when dialogue ends or a split screen closes.
void AnimationEventHandler::OnCheckForActivateNextCutSceneEvent() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForActivateNextCutScene,
            "OnCheckForActivateNextCutSceneEvent");
}
void AnimationEventHandler::OnCheckForStartDialogueEvent() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForStartDialogues,
            "OnCheckForStartDialogueEvent");
}
void AnimationEventHandler::OnCheckForSplitScreen() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForSplitScreen,
            "OnCheckForSplitScreen");
}
// The capital "H" in the name is part of the event name, as in the header and the reflected list.
void AnimationEventHandler::OnCHeckForFadeInEvent() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForFadeIn, "OnCHeckForFadeInEvent");
}
void AnimationEventHandler::OnCheckForFadeOutEvent() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForFadeOut, "OnCheckForFadeOutEvent");
}
// Goes through the cutscene handler, which hides the section and shows the on-foot player, camera
// and canvas before it asks for the checkpoint. ActivateMurderHouseScene asks the spawn manager
// directly and skips all that.
void AnimationEventHandler::OnCheckForActivateNextCheckpoint() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::ActivateNextCheckPoint,
            "OnCheckForActivateNextCheckpoint");
}

// Lists the public handlers by name. The four private steps behind them are left out, so a new
// event needs an entry here as well as in the header.
HL_REFLECT(AnimationEventHandler, Component) {
    HL_METHODS(OnKillEffectImgComplete, OnSwitchCameraToHeliEvent, OnSpawnHeliEnemyEvent,
               ShowHandPointers, Intro1GA, Intro2GA, Intro3GA, Intro4GA, Intro5GA,
               OnPerformShowroomExplosionEvent, OnStartAndersonClubExplosionEvent, ActivateCamera,
               OnBikeExit, OnHideFighPack1, OnHideFightPack2, OnHideFightPack3,
               OnActivatePoliceChase, OnActivateSecondPoliceChase, OnShowGameTitle, OnLoadMainMenu,
               OnMissionCompleteEvent, OnShowFewHoursLaterPanelEvent,
               OnResetPlayerForLuxuryHouseEvent, OnEnableSecondaryEnvironmentEvent,
               ActivateMurderHouseScene, ActivateMeetingScene, OnPerformScreenShotIntro,
               OnCheckForNextCutsceneCall, OnWaitForHeadShot, OnDisableSplitScreen,
               OnCheckForStartGameAfterDialogueEvent, OnCheckForActivateNextCutSceneEvent,
               OnCheckForStartDialogueEvent, OnCheckForSplitScreen, OnCHeckForFadeInEvent,
               OnCheckForFadeOutEvent, OnCheckForActivateNextCheckpoint);
}

}  // namespace hl
