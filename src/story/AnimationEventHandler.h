// The receiver of animation events on animated objects: each public method forwards one request,
// named as the animation data names it, to a manager's single instance.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class AnimationEventHandler final : public Component {
    HL_COMPONENT(AnimationEventHandler)

    void OnKillEffectImgComplete();
    void Intro1GA();
    void Intro2GA();
    void Intro3GA();
    void Intro4GA();
    void Intro5GA();
    void OnPerformShowroomExplosionEvent();
    void OnStartAndersonClubExplosionEvent();
    void ActivateCamera();
    void OnBikeExit();
    void OnMissionCompleteEvent();
    void OnShowFewHoursLaterPanelEvent();
    void OnResetPlayerForLuxuryHouseEvent();
    void OnEnableSecondaryEnvironmentEvent();
    void ActivateMurderHouseScene();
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
};

}  // namespace hl
