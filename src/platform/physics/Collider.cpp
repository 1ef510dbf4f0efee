// Colliders join the physics world while live; the world reads their shape and attachment.
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hl {

// world_ and worldSlot_ keep their defaults here: with the original's slot copied, destroying the
// copy would take the original out of the world.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), center(other.center) {}

Collider::~Collider() {
    // The world's slot holds a plain pointer to this collider, so it must leave before it dies.
    // Remove clears world_, so this does nothing after OnDisable or OnDestroy.
    if (world_) world_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return Rigidbody::AttachedTo(gameObject());
}

const std::string& Collider::tag() const {
    return gameObject().tag();
}

int Collider::layer() const {
    return gameObject().layer();
}

void Collider::OnEnable() {
    PhysicsWorld::Of(Engine::current()).Add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->Remove(*this);
}

HL_REFLECT(Collider, Component) {
    HL_FIELDS(isTrigger, center);
}

}  // namespace hl
