// A rigid body's settings: kinematic switch, velocity, mass and gravity. For now it only holds
// them; nothing simulates the body yet, so a kinematic and a dynamic body both stay where their
// transform puts them.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace hl {

class Rigidbody final : public Component {
    HL_COMPONENT(Rigidbody)

    void SetKinematic(bool kinematic) { isKinematic = kinematic; }

    bool isKinematic = false;
    Vector3 velocity = Vector3::zero;
    double mass = 1;
    bool useGravity = true;
};

}  // namespace hl
