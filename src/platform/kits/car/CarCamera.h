// The car kit's camera: follows the car it is given from behind and above, easing its position
// and heading after the car's, and looks at it. Without a target it stays where it is.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hl {

class CarCamera final : public Component {
    HL_COMPONENT(CarCamera)

    // The car's object; null clears the target. A new target is taken up at once, not eased to.
    void SetTarget(GameObject* car);

    void LateUpdate() override;

    Ref<Transform> target;
    double distance = 6.5;       // m behind the car
    double height = 2.4;         // m above the car's origin
    double lookAtHeight = 0.9;   // m above the car's origin that the camera looks at
    double positionDamping = 6;  // per second: how fast the camera closes on its place
    double rotationDamping = 3;  // per second: how fast its heading follows the car's
    double heightDamping = 4;    // per second

private:
    const Transform* followed_ = nullptr;  // the target the eased state belongs to
    double heading_ = 0;                   // degrees about world up
    double height_ = 0;                    // world height of the camera's place
};

}  // namespace hl
