// Box collider geometry and its reflection table.
#include "platform/physics/BoxCollider.h"

namespace hl {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

HL_REFLECT(BoxCollider, Collider) {
    HL_FIELDS(size);
}

}  // namespace hl
