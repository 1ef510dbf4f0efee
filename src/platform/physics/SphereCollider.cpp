// Sphere collider geometry and its reflection table.
#include "platform/physics/SphereCollider.h"

namespace hl {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

HL_REFLECT(SphereCollider, Collider) {
    HL_FIELDS(radius);
}

}  // namespace hl
