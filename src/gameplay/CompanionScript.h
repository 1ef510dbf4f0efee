// A companion of the player: trails the object tagged "Player" by a fraction of the remaining
// distance each frame and keeps looking at it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace hl {

class CompanionScript final : public Component {
    HL_COMPONENT(CompanionScript)

    void Update() override;
    void LateUpdate() override;

    Ref<GameObject> target;
    Ref<GameObject> rotationTarget;
    double smoothSpeed = 0.005;      // fraction of the remaining distance per frame
    Vector3 offset = Vector3::zero;  // world axes
};

}  // namespace hl
