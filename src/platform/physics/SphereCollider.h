// A sphere-shaped collider of `radius` about `center`; a non-uniform scale uses its largest axis.
#pragma once

#include "platform/physics/Collider.h"

namespace hl {

class SphereCollider final : public Collider {
    HL_COMPONENT(SphereCollider)

    [[nodiscard]] ColliderShape shape() const override;

    double radius = 0.5;
};

}  // namespace hl
