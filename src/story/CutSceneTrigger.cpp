// The fades run on smoothed frame time, so they halt while the game is paused; the wait between
// the switch and the brightening is real time. Only the alpha of the images changes, unclamped.
#include "story/CutSceneTrigger.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

namespace hl {

namespace {

constexpr double kDarkenSpeed = 0.5;    // alpha per second: 2 s from clear to dark
constexpr double kBrightenSpeed = 0.1;  // alpha per second: 10 s from dark to clear

void Warn(const Component& owner, const std::string& message) {
    Engine::current().trace().Warning("CutSceneTrigger on " + owner.gameObject().path() + ": " +
                                      message);
}

}  // namespace

void CutSceneTrigger::StartCutScene() {}

void CutSceneTrigger::Update() {
    if (isPlayerCamFade) Darken();
    if (isCutSceneCamFade) Brighten();
}

void CutSceneTrigger::Darken() {
    Image* image = playerCamImageToFade.get();
    if (!image) {
        isPlayerCamFade = false;
        Warn(*this, "playerCamImageToFade is not set; no hand-over to the cutscene");
        return;
    }
    Color color = image->color;
    color.a += kDarkenSpeed * Time::smoothDeltaTime();
    image->SetColor(color);
    Engine::current().NoteProgress();
    if (color.a < 1) return;
    isPlayerCamFade = false;
    SwitchToCutScene();
}

void CutSceneTrigger::Brighten() {
    Image* image = cutSceneCamImageToFade.get();
    if (!image) {
        isCutSceneCamFade = false;
        Warn(*this, "cutSceneCamImageToFade is not set; nothing to brighten");
        return;
    }
    Color color = image->color;
    color.a -= kBrightenSpeed * Time::smoothDeltaTime();
    image->SetColor(color);
    Engine::current().NoteProgress();
    if (color.a <= 0) isCutSceneCamFade = false;
}

void CutSceneTrigger::SwitchToCutScene() {
    const auto set = [this](const Ref<GameObject>& object, bool active, const char* field) {
        if (GameObject* target = object.get())
            target->SetActive(active);
        else
            Warn(*this, std::string(field) + " is not set");
    };
    set(player, false, "player");
    set(playerCam, false, "playerCam");
    set(playerControls, false, "playerControls");
    set(cutSceneAsset, true, "cutSceneAsset");
    StartCoroutine(OnSwitchCamCall());
}

Routine CutSceneTrigger::OnSwitchCamCall() {
    co_await WaitForSecondsRealtime{delayInCamSwitch};
    isCutSceneCamFade = true;
}

HL_REFLECT(CutSceneTrigger, Component) {
    HL_FIELDS(isPlayerCamFade, playerCamFadeCanvas, playerCamImageToFade, player, playerCam,
              playerControls, isCutSceneCamFade, delayInCamSwitch, cutSceneCamImageToFade,
              cutSceneAsset);
    HL_METHODS(StartCutScene);
}

}  // namespace hl
