// One push per switch-on, given in the physics step after it (FixedUpdate runs just before the
// world steps), to every dynamic body with a collider within the radius.
#include "platform/physics/ExplosionForce.h"

#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace hl {

void ExplosionForce::OnEnable() {
    pending_ = true;
}

void ExplosionForce::OnDisable() {
    pending_ = false;
}

void ExplosionForce::FixedUpdate() {
    if (!pending_) return;
    pending_ = false;
    if (!(radius > 0)) return;
    const Vector3 origin = transform().position();
    std::vector<Rigidbody*> pushed;
    for (Collider* collider : Physics::OverlapSphere(origin, radius)) {
        Rigidbody* body = collider->attachedRigidbody();
        if (!body || body->isKinematic) continue;
        // A body with several colliders in reach is pushed once.
        bool seen = false;
        for (Rigidbody* p : pushed) seen = seen || p == body;
        if (seen) continue;
        pushed.push_back(body);
        body->AddExplosionForce(force, origin, radius, upwardsModifier, ForceMode::Impulse);
    }
}

HL_REFLECT(ExplosionForce, Component) {
    HL_FIELDS(radius, force, upwardsModifier);
}

}  // namespace hl
