// The player's volumes of music, effects and voices: kept in the profile, shown on three sliders
// (the settings panel, the pause panel) and given to the mix. On waking it gives the mix the
// profile's volumes, so a scene without sliders still plays at them; a slider the player moves
// is written to the profile and heard at the end of that frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Slider.h"

namespace hl {

class SoundVolumes final : public Component {
    HL_COMPONENT(SoundVolumes)

    Ref<Slider> musicSlider;    // optional
    Ref<Slider> effectsSlider;  // optional
    Ref<Slider> voiceSlider;    // optional

    // The profile's volumes to the sliders and the mix.
    void ShowVolumes();

    void Awake() override;
    void Update() override;

private:
    double shown_[3] = {1, 1, 1};  // what the sliders showed after the last look
};

}  // namespace hl
