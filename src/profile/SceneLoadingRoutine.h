// The one scene-loading routine every scene change goes through: an optional loading screen,
// then an asynchronous load whose percentage and progress bar are shown each frame, with
// activation allowed from a progress of 0.9 on. Each owner passes its own fields.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/time/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {

// "45%" for 0.45: the progress times 100, truncated toward zero, then "%".
[[nodiscard]] std::string LoadingPercentText(double progress);
[[nodiscard]] constexpr bool LoadingMayActivate(double progress) {
    return progress >= 0.9;
}

// Start it as a routine of the owner: owner.StartCoroutine(SceneLoadingRoutine(...)).
// `loadingScreen` may be null for owners that are their own loading screen.
Routine SceneLoadingRoutine(std::string sceneName, Ref<GameObject> loadingScreen,
                            Ref<Text> percentText, Ref<Slider> progressSlider);

}  // namespace hl
