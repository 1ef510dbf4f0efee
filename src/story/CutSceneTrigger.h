// Hands the view from the player to a cutscene: the player camera's view darkens, the player,
// its camera and controls go off and the cutscene content comes on, and after a real-time delay
// the darkness lifts from the cutscene camera's view. It runs once, when the scene sets the flag.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class Image;

class CutSceneTrigger final : public Component {
    HL_COMPONENT(CutSceneTrigger)

    // Bound in scenes; the hand-over starts from isPlayerCamFade alone.
    void StartCutScene();

    void Update() override;

    bool isPlayerCamFade = false;
    Ref<GameObject> playerCamFadeCanvas;  // the canvas of playerCamImageToFade; not used here
    Ref<Image> playerCamImageToFade;
    Ref<GameObject> player;
    Ref<GameObject> playerCam;
    Ref<GameObject> playerControls;
    bool isCutSceneCamFade = false;
    double delayInCamSwitch = 0;  // seconds of real time
    Ref<Image> cutSceneCamImageToFade;
    Ref<GameObject> cutSceneAsset;

private:
    void Darken();
    void Brighten();
    void SwitchToCutScene();
    Routine OnSwitchCamCall();
};

}  // namespace hl
