// Moves its object toward a point two units above a (possibly moving) target and stops there.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class BulletMover final : public Component {
    HL_COMPONENT(BulletMover)

    Ref<GameObject> target;
    double speed = 0;  // units per second of game time

    void Start() override;  // reports a missing target
    void Update() override;
};

}  // namespace hl
