// The character kit's third-person controls: the touch sticks walk the player relative to where
// it faces ("Horizontal", "Vertical"), a swipe turns it ("Mouse X", degrees this frame). Nothing
// moves once the motor has died.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class ThirdPersonController final : public Component {
    HL_COMPONENT(ThirdPersonController)

    void Update() override;

    double walkSpeed = 3;      // metres per second at full stick
    double maxTurnRate = 720;  // degrees per second a swipe can turn at most
};

}  // namespace hl
