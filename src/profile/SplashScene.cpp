// The splash decision. The marker is written before the load starts, so a run interrupted during
// the intro goes to the main menu next time.
#include "profile/SplashScene.h"

#include "platform/prefs/PlayerPrefs.h"
#include "profile/PlayerPrefHandler.h"
#include "profile/SceneLoadingRoutine.h"

namespace hl {

void SplashScene::Start() {
    std::string scene;
    if (!PlayerPrefs::HasKey(PlayerPrefHandler::kIntroSceneKey)) {
        PlayerPrefs::SetInt(PlayerPrefHandler::kIntroSceneKey, 1);
        scene = "IntroScene";
    } else {
        scene = "MainMenu";
    }
    LoadScene(scene);
}

void SplashScene::LoadScene(std::string _sceneName) {
    StartCoroutine(SceneLoadingRoutine(std::move(_sceneName), nullptr, loadingText, loadingSlider));
}

HL_REFLECT(SplashScene, Component) {
    HL_FIELDS(loadingText, loadingSlider);
    HL_METHODS(LoadScene);
}

}  // namespace hl
