// What the player's vehicle entry needs to know about a motorbike: where to stand and the seat.
// A bike has no door.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "vehicles/CarComponents.h"

namespace hl {

class BikeComponents final : public Component {
    HL_COMPONENT(BikeComponents)

    Ref<GameObject> handleTrigger;
    Ref<Transform> sitPoint;
    Ref<Transform> driver;  // optional
    std::vector<AssetRef<AudioClip>> deathSoundClips;
    bool driving = false;
    CameraViewSetting cameraViewSetting;
};

}  // namespace hl
