// On a vehicle's handle trigger: points back to the vehicle the trigger belongs to.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class GetInGetOutHandler final : public Component {
    HL_COMPONENT(GetInGetOutHandler)

    // The first one created; kept for scene scripts, nothing in the game reads it.
    static inline Ref<GetInGetOutHandler> instance;

    void Awake() override;

    Ref<GameObject> vehicle;  // the vehicle's root object
};

}  // namespace hl
