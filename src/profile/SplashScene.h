// The first scene of the build: chooses the intro scene on the very first run and the main menu
// on every later one, and is itself the loading screen of that load.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {

class SplashScene final : public Component {
    HL_COMPONENT(SplashScene)

    Ref<Text> loadingText;
    Ref<Slider> loadingSlider;

    void Start() override;
    void LoadScene(std::string _sceneName);
};

}  // namespace hl
