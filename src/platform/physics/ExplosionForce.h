// A blast: each time it is switched on it pushes the dynamic bodies within `radius` of its object
// away from it, once, in the next physics step, with a push that fades to nothing at the radius.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class ExplosionForce final : public Component {
    HL_COMPONENT(ExplosionForce)

    // True from the switch-on until the step that applies the push.
    [[nodiscard]] bool pending() const { return pending_; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    double radius = 5;           // metres
    double force = 500;          // impulse at the centre, N·s
    double upwardsModifier = 1;  // metres the blast is taken as lower, to lift what it pushes

private:
    bool pending_ = false;
};

}  // namespace hl
