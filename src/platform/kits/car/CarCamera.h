// The car kit's camera, as far as the game drives it: the car it follows. Following that car
// (distance, height, smoothing) is the vehicles step's to add; the target is the whole contract.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hl {

class CarCamera final : public Component {
    HL_COMPONENT(CarCamera)

    // The car's object; null clears the target.
    void SetTarget(GameObject* car);

    Ref<Transform> target;
};

}  // namespace hl
