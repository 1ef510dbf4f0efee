// Capsule collider geometry and its reflection table.
#include "platform/physics/CapsuleCollider.h"

namespace hl {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

HL_REFLECT(CapsuleCollider, Collider) {
    HL_FIELDS(radius, height, direction);
}

}  // namespace hl
