// Turns its object about one of its own axes at a steady rate of game time, every frame (a
// wheel, a rotating light, a pickup on display).
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace hl {

class ConstantSpin final : public Component {
    HL_COMPONENT(ConstantSpin)

    void Update() override;

    double speed = 90;           // degrees per second of game time
    Vector3 axis = Vector3::up;  // in the object's local space
};

}  // namespace hl
