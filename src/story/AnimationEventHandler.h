// The receiver of animation events on animated objects: each public method forwards one request,
// named as the animation data names it, to a manager's single instance.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class AnimationEventHandler final : public Component {
    HL_COMPONENT(AnimationEventHandler)

    void OnKillEffectImgComplete();
    void OnSwitchCameraToHeliEvent();
    void OnSpawnHeliEnemyEvent();
    void ShowHandPointers();
    void Intro1GA();
    void Intro2GA();
    void Intro3GA();
    void Intro4GA();
    void Intro5GA();
    void OnPerformShowroomExplosionEvent();
    void OnStartAndersonClubExplosionEvent();
    void ActivateCamera();
    void OnBikeExit();
    void OnHideFighPack1();
    void OnHideFightPack2();
    void OnHideFightPack3();
    void OnActivatePoliceChase();
    void OnActivateSecondPoliceChase();
    void OnShowGameTitle();
    void OnLoadMainMenu();
    void OnMissionCompleteEvent();
    void OnShowFewHoursLaterPanelEvent();
    void OnResetPlayerForLuxuryHouseEvent();
    void OnEnableSecondaryEnvironmentEvent();
    void ActivateMurderHouseScene();
    // Starts the meeting routine on this relay: it ends unfinished if this object is deactivated.
    void ActivateMeetingScene();
    void OnPerformScreenShotIntro();
    void OnCheckForNextCutsceneCall();
    void OnWaitForHeadShot();
    void OnDisableSplitScreen();
    void OnCheckForStartGameAfterDialogueEvent();
    void OnCheckForActivateNextCutSceneEvent();
    void OnCheckForStartDialogueEvent();
    void OnCheckForSplitScreen();
    void OnCHeckForFadeInEvent();
    void OnCheckForFadeOutEvent();
    void OnCheckForActivateNextCheckpoint();

private:
    void OnDeactivateKillEffectImgCall();
    void OnActivateCamera();
    void OnBikeExitComplete();
    Routine OnEnableMeetingSceneCall();
};

}  // namespace hl
