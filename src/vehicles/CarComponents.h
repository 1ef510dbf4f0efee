// What the player's vehicle entry needs to know about a car: where to stand, the door to swing,
// the seat, and an optional driver figure kept in the seat while the car is driven.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"

namespace hl {

// The views a vehicle camera may take; scene data the entry itself does not read.
struct CameraViewSetting {
    std::vector<Ref<Transform>> cameraViewpoints;
    double distance = 0;
    double height = 0;
    double Angle = 0;
};
HL_RECORD(CameraViewSetting, cameraViewpoints, distance, height, Angle)

class CarComponents final : public Component {
    HL_COMPONENT(CarComponents)

    void Update() override;

    // The handle trigger of a car or of a motorbike (its BikeComponents); null when it has none.
    [[nodiscard]] static GameObject* HandleTriggerOf(const GameObject& vehicle);

    Ref<GameObject> handleTrigger;  // also where the player stands to open the door
    Ref<Transform> door;            // swung about its local up axis
    Ref<Transform> sitPoint;
    Ref<Transform> driver;  // optional
    std::vector<AssetRef<AudioClip>> deathSoundClips;
    CameraViewSetting cameraViewSetting;
    bool driving = false;
};

}  // namespace hl
