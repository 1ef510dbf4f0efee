// Event-to-manager forwarding. An event whose manager is not in this scene reaches nothing and
// leaves a warning in the trace.
#include "story/AnimationEventHandler.h"

#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/kits/Analytics.h"
#include "story/CutSceneHandler.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

template <class Manager, class Operation>
void Forward(const Singleton<Manager>& instance, Operation operation, const char* event) {
    if (Manager* manager = instance.get()) {
        (manager->*operation)();
        return;
    }
    Engine::current().trace().Warning(std::string("animation event ") + event + " has no " +
                                      std::string(Manager::StaticType().name) + " to reach");
}

}  // namespace

void AnimationEventHandler::OnKillEffectImgComplete() {
    OnDeactivateKillEffectImgCall();
}
void AnimationEventHandler::OnDeactivateKillEffectImgCall() {
    Forward(GameManager::instance, &GameManager::DeactivateKillEffectImg,
            "OnKillEffectImgComplete");
}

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
void AnimationEventHandler::ActivateCamera() {
    OnActivateCamera();
}
void AnimationEventHandler::OnActivateCamera() {
    Forward(GameManager::instance, &GameManager::ActivateFollowCamera, "ActivateCamera");
}
void AnimationEventHandler::OnBikeExit() {
    OnBikeExitComplete();
}
void AnimationEventHandler::OnBikeExitComplete() {
    Forward(VehicleSwitchingManager::instance,
            &VehicleSwitchingManager::SwitchBikeCameraToPlayerCamera, "OnBikeExit");
}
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
void AnimationEventHandler::ActivateMurderHouseScene() {
    Forward(EnemySpawnManager::instance, &EnemySpawnManager::ActivateNextCheckpoint,
            "ActivateMurderHouseScene");
}
void AnimationEventHandler::OnPerformScreenShotIntro() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::PerformScreenShotIntro,
            "OnPerformScreenShotIntro");
}
void AnimationEventHandler::OnCheckForNextCutsceneCall() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForNextCutScene,
            "OnCheckForNextCutsceneCall");
}
void AnimationEventHandler::OnWaitForHeadShot() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::ActivateRevolverMuzzleFlash,
            "OnWaitForHeadShot");
}
void AnimationEventHandler::OnDisableSplitScreen() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForDisableSplitScreen,
            "OnDisableSplitScreen");
}
void AnimationEventHandler::OnCheckForStartGameAfterDialogueEvent() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForStartGameAfterDialogue,
            "OnCheckForStartGameAfterDialogueEvent");
}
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
void AnimationEventHandler::OnCHeckForFadeInEvent() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForFadeIn, "OnCHeckForFadeInEvent");
}
void AnimationEventHandler::OnCheckForFadeOutEvent() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::CheckForFadeOut, "OnCheckForFadeOutEvent");
}
void AnimationEventHandler::OnCheckForActivateNextCheckpoint() {
    Forward(CutSceneHandler::instance, &CutSceneHandler::ActivateNextCheckPoint,
            "OnCheckForActivateNextCheckpoint");
}

HL_REFLECT(AnimationEventHandler, Component) {
    HL_METHODS(OnKillEffectImgComplete, Intro1GA, Intro2GA, Intro3GA, Intro4GA, Intro5GA,
               OnPerformShowroomExplosionEvent, OnStartAndersonClubExplosionEvent, ActivateCamera,
               OnBikeExit, OnMissionCompleteEvent, OnShowFewHoursLaterPanelEvent,
               OnResetPlayerForLuxuryHouseEvent, OnEnableSecondaryEnvironmentEvent,
               ActivateMurderHouseScene, OnPerformScreenShotIntro, OnCheckForNextCutsceneCall,
               OnWaitForHeadShot, OnDisableSplitScreen, OnCheckForStartGameAfterDialogueEvent,
               OnCheckForActivateNextCutSceneEvent, OnCheckForStartDialogueEvent,
               OnCheckForSplitScreen, OnCHeckForFadeInEvent, OnCheckForFadeOutEvent,
               OnCheckForActivateNextCheckpoint);
}

}  // namespace hl
