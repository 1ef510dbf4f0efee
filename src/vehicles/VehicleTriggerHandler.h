// A trigger handler kept for scenes that place it; touching it has no effect.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class VehicleTriggerHandler final : public Component {
    HL_COMPONENT(VehicleTriggerHandler)

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hl
