// The query facade over the current engine's physics world.
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace hl {

// With no collider or body added or removed since the last step, one that code has moved is still
// hit at its old place. On a miss `hit` keeps its old contents.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, double maxDistance,
                      int layerMask, RaycastHit* hit, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Of(Engine::current())
        .Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

// A box or sphere that the ray starts inside is not in the list.
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            double maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return PhysicsWorld::Of(Engine::current())
        .RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

// The order follows the world's slots, not distance. A radius of 0 is tested as 1e-4; a negative
// or non-finite one gives an empty list.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, double radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    return PhysicsWorld::Of(Engine::current()).OverlapSphere(center, radius, layerMask, triggers);
}

Vector3 Physics::gravity() {
    return PhysicsWorld::Of(Engine::current()).gravity();
}

void Physics::SetGravity(const Vector3& gravity) {
    PhysicsWorld::Of(Engine::current()).SetGravity(gravity);
}

}  // namespace hl
