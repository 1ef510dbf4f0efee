// On a vehicle's root object: makes a parked vehicle enterable again (moved by physics, its
// handle trigger live, its get-in marker shown).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class ActivateVehicleInOut final : public Component {
    HL_COMPONENT(ActivateVehicleInOut)

    // The first one created; kept for scene scripts, nothing in the game reads it.
    static inline Ref<ActivateVehicleInOut> instance;

    // Undoes parking. Reads the vehicle's CarComponents for its handle trigger.
    void ActivateVehicleInTrigger();

    void Awake() override;

    Ref<GameObject> GetinParticle;  // optional get-in marker effect
};

}  // namespace hl
