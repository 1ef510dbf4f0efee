// A car of the highway's traffic: a kinematic body that drives along its own forward axis at a
// constant speed, moved in physics steps, and tells the highway mode when the player's car hits it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class HighwayGameplayHandler;

class TrafficCar final : public Component {
    HL_COMPONENT(TrafficCar)

    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    double speed = 14;  // m/s along the car's forward axis
    // The mode that spawned it, which hears of crashes; set by that mode.
    Ref<HighwayGameplayHandler> handler;
};

}  // namespace hl
