// The car kit's camera: the car it follows.
#include "platform/kits/car/CarCamera.h"

#include "platform/core/GameObject.h"

namespace hl {

void CarCamera::SetTarget(GameObject* car) {
    target = car ? &car->transform() : nullptr;
}

HL_REFLECT(CarCamera, Component) {
    HL_FIELDS(target);
    HL_METHODS(SetTarget);
}

}  // namespace hl
