// What a solid contact tells each side of it: the other collider and its body, where they touch,
// the normal pointing toward the receiver, and how fast the other approached.
#pragma once

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace hl {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Ref<Collider> collider;          // the other collider
    Ref<Rigidbody> rigidbody;        // the other collider's body; null when it is static
    Vector3 point = Vector3::zero;   // a world point of the contact
    Vector3 normal = Vector3::zero;  // unit, from the other collider toward the receiver
    // The other body's velocity minus the receiver's, at the start of the step that made the
    // contact: a ball landing on the ground sees the ground come up at it.
    Vector3 relativeVelocity = Vector3::zero;

    // The other collider's object, or null once it is gone.
    [[nodiscard]] GameObject* gameObject() const;
};

}  // namespace hl
