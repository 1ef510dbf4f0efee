// The engine's physics world on Bullet. In each fixed step, after FixedUpdate, it brings the
// bodies and colliders in line with their objects, steps the simulation, writes the dynamic
// bodies' poses back to their transforms, and sends the trigger and collision callbacks of the
// step. Only live colliders, bodies and wheels are in it; the Bullet objects are its own.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Physics.h"

namespace hl {

class Collider;
class GameObject;
class Rigidbody;
class WheelCollider;

class PhysicsWorld final : public System {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's physics world, made on first use.
    [[nodiscard]] static PhysicsWorld& Of(Engine& engine) {
        return engine.OwnedSystem<PhysicsWorld>();
    }

    // Called by colliders and bodies as they go live and stop being live. Leaving the world ends
    // every contact of the collider without an exit callback.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    // Live wheels step first in each fixed step, so their forces go into that step.
    void Add(WheelCollider& wheel);
    void Remove(WheelCollider& wheel);
    // The mass a push on the body along a unit direction meets, at `arm` from its centre of mass
    // (world space), its turning included; wheels bound their tyre forces by it. The plain mass
    // until the body is built.
    [[nodiscard]] double EffectiveMass(const Rigidbody& body, const Vector3& arm,
                                       const Vector3& direction) const;

    void FixedStep() override;

    [[nodiscard]] bool Raycast(const Vector3& origin, const Vector3& direction, double maxDistance,
                               int layerMask, RaycastHit* hit,
                               QueryTriggerInteraction triggers) const;
    // What a wheel stands on: the nearest solid collider on the ray that is not the caller's own
    // (none of `own`'s colliders; without a body, none on `ownObject`). It allocates nothing.
    [[nodiscard]] bool GroundRaycast(const Vector3& origin, const Vector3& direction,
                                     double maxDistance, int layerMask, const Rigidbody* own,
                                     const GameObject* ownObject, RaycastHit& hit) const;
    // The nearest solid collider on the ray that is not part of `passOver` (on it or on anything
    // under it): what a camera behind a character meets past the character itself. It allocates
    // nothing, and the character's own colliders are not measured at all.
    [[nodiscard]] bool RaycastPast(const Vector3& origin, const Vector3& direction,
                                   double maxDistance, int layerMask, const GameObject& passOver,
                                   RaycastHit& hit) const;
    [[nodiscard]] std::vector<RaycastHit> RaycastAll(const Vector3& origin,
                                                     const Vector3& direction, double maxDistance,
                                                     int layerMask,
                                                     QueryTriggerInteraction triggers) const;
    [[nodiscard]] std::vector<Collider*> OverlapSphere(const Vector3& center, double radius,
                                                       int layerMask,
                                                       QueryTriggerInteraction triggers) const;

    [[nodiscard]] Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity) { gravity_ = gravity; }

    [[nodiscard]] std::size_t colliderCount() const;
    [[nodiscard]] std::size_t bodyCount() const;
    [[nodiscard]] std::size_t wheelCount() const { return wheels_.size(); }
    // Pairs of colliders touching or overlapping after the last step.
    [[nodiscard]] std::size_t contactCount() const;

private:
    struct Impl;
    void Deliver();

    Engine& engine_;
    Vector3 gravity_{0, -9.81, 0};
    std::unique_ptr<Impl> impl_;
    std::vector<WheelCollider*> wheels_;
};

}  // namespace hl
