// The other side of a solid contact, looked up through its weak reference.
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

namespace hl {

GameObject* Collision::gameObject() const {
    Collider* other = collider.get();
    return other ? &other->gameObject() : nullptr;
}

}  // namespace hl
