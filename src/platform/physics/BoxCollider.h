// A box-shaped collider: `size` edges about `center`, in the object's local space.
#pragma once

#include "platform/physics/Collider.h"

namespace hl {

class BoxCollider final : public Collider {
    HL_COMPONENT(BoxCollider)

    [[nodiscard]] ColliderShape shape() const override;

    Vector3 size = Vector3::one;
};

}  // namespace hl
