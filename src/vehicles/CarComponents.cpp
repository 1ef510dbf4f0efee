// The driver figure follows the car's state every frame, so it needs no notice of a get-in.
#include "vehicles/CarComponents.h"

#include "platform/core/GameObject.h"
#include "vehicles/BikeComponents.h"

namespace hl {

void CarComponents::Update() {
    Transform* figure = driver.get();
    if (!figure) return;
    const Transform* place = nullptr;
    if (driving) {
        place = sitPoint.get();
    } else if (GameObject* handle = handleTrigger.get()) {
        place = &handle->transform();
    }
    if (place) figure->SetPositionAndRotation(place->position(), place->rotation());
}

GameObject* CarComponents::HandleTriggerOf(const GameObject& vehicle) {
    if (const auto* car = vehicle.GetComponent<CarComponents>()) return car->handleTrigger.get();
    if (const auto* bike = vehicle.GetComponent<BikeComponents>()) return bike->handleTrigger.get();
    return nullptr;
}

HL_REFLECT(CarComponents, Component) {
    HL_FIELDS(handleTrigger, door, sitPoint, driver, deathSoundClips, cameraViewSetting, driving);
}

}  // namespace hl
