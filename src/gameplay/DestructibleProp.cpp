// Damage from contacts: the damage is looked up on the other collider's object, then on its
// body's object, so a car whose colliders sit on child objects deals the damage of the car.
#include "gameplay/DestructibleProp.h"

#include "gameplay/PropDamage.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace hl {
namespace {

const PropDamage* DamageOf(const Collision& collision) {
    if (const GameObject* object = collision.gameObject())
        if (const auto* damage = object->GetComponent<PropDamage>()) return damage;
    if (const Rigidbody* body = collision.rigidbody.get())
        return body->gameObject().GetComponent<PropDamage>();
    return nullptr;
}

}  // namespace

void DestructibleProp::OnCollisionEnter(const Collision& collision) {
    if (broken()) return;
    const PropDamage* damage = DamageOf(collision);
    if (!damage) return;
    health -= damage->damage;
    if (!broken()) return;
    if (GameObject* pieces = brokenPieces.get()) pieces->SetActive(true);
    gameObject().SetActive(false);
}

HL_REFLECT(DestructibleProp, Component) {
    HL_FIELDS(health, brokenPieces);
}

}  // namespace hl
