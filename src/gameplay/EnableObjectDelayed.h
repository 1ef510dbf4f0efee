// Activates an object (and optionally deactivates another) a delay of game time after this
// component's own object is activated; every activation schedules its own call.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class EnableObjectDelayed final : public Component {
    HL_COMPONENT(EnableObjectDelayed)

    // Activates objectToEnable, then deactivates objectToDisable when isDisableObject is set.
    void EnableGameobjectCall();

    void OnEnable() override;

    Ref<GameObject> objectToEnable;
    double delay = 0;  // seconds of game time
    bool isDisableObject = false;
    Ref<GameObject> objectToDisable;
};

}  // namespace hl
