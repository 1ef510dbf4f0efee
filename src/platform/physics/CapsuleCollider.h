// A capsule-shaped collider: `height` end to end (caps included) along a local axis, `radius` wide.
#pragma once

#include "platform/physics/Collider.h"

namespace hl {

class CapsuleCollider final : public Collider {
    HL_COMPONENT(CapsuleCollider)

    static constexpr int kXAxis = 0;
    static constexpr int kYAxis = 1;
    static constexpr int kZAxis = 2;

    [[nodiscard]] ColliderShape shape() const override;

    double radius = 0.5;
    double height = 2;
    int direction = kYAxis;
};

}  // namespace hl
