// The loading routine, one frame per step.
#include "profile/SceneLoadingRoutine.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace hl {

// Loads a scene over several frames: shows the optional loading screen, lets a frame pass, then
// copies the load's progress to the label and slider each frame until it is done.
std::string LoadingPercentText(double progress) {
    return std::to_string(static_cast<long long>(std::trunc(progress * 100))) + "%";
}

// Parameters are by value, so the suspended coroutine keeps its own copies after the caller
// returns.
Routine SceneLoadingRoutine(std::string sceneName, Ref<GameObject> loadingScreen,
                            Ref<Text> percentText, Ref<Slider> progressSlider) {
    if (loadingScreen) loadingScreen->SetActive(true);
    co_await NextFrame{};
    std::shared_ptr<AsyncOperation> load = Engine::current().LoadSceneAsync(sceneName);
    load->SetAllowSceneActivation(false);
    while (!load->isDone()) {
        const double progress = load->progress();
        if (percentText) percentText->SetText(LoadingPercentText(progress));
        if (progressSlider) progressSlider->SetValue(progress);
        // At 0.45 the label reads "45%" and activation stays off; from 0.9 it is allowed.
        if (LoadingMayActivate(progress)) load->SetAllowSceneActivation(true);
        co_await NextFrame{};
    }
}

}  // namespace hl
