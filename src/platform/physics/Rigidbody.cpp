// Rigid body requests, held until the physics world's next step takes them.
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace hl {
namespace {

[[nodiscard]] bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Decides whether a push wakes the body: an all-zero force or torque leaves a sleeping body
// asleep, so code may call AddForce each step with nothing to add.
[[nodiscard]] bool NonZero(const Vector3& v) {
    return v.x != 0 || v.y != 0 || v.z != 0;
}

// Bad numbers from game code would poison the whole simulation; they are refused where they enter.
[[nodiscard]] bool Accepts(const Rigidbody& body, const Vector3& v, const char* what) {
    if (Finite(v)) return true;
    // With no current engine there is nowhere to log, so the value is refused silently.
    if (Engine* engine = Engine::currentOrNull())
        engine->trace().Warning("Rigidbody on " + body.gameObject().path() + ": " + what +
                                " is not finite; ignored");
    return false;
}

}  // namespace

// world_, worldSlot_, sleeping_ and the automatic centre of mass are left at their defaults, so
// the copy belongs to no world and is awake. It joins a world only through its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      velocity(other.velocity),
      angularVelocity(other.angularVelocity),
      constraints(other.constraints),
      customCenterOfMass_(other.customCenterOfMass_) {}

Rigidbody::~Rigidbody() {
    if (world_) world_->Remove(*this);
}

// Walks from the object up through its parents. Rigidbody is final, so comparing type addresses is
// enough to make the cast valid. A disabled body does not end the search; a live one further up is
// still found.
Rigidbody* Rigidbody::AttachedTo(const GameObject& object) {
    const TypeInfo& type = StaticType();
    for (const GameObject* at = &object; at; at = at->parent())
        for (const auto& c : at->components())
            if (&c->type() == &type) {
                auto* body = static_cast<Rigidbody*>(c.get());
                if (body->isActiveAndEnabled()) return body;
            }
    return nullptr;
}

void Rigidbody::Sleep() {
    sleeping_ = true;
    velocity = angularVelocity = Vector3::zero;
    // Anything left in these sums would be applied after waking, so a resting body would jump for
    // a push given before it slept.
    force_ = velocityChange_ = torque_ = Vector3::zero;
    angularAcceleration_ = angularImpulse_ = angularVelocityChange_ = Vector3::zero;
    movePosition_.reset();
    moveRotation_.reset();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Accepts(*this, force, "a force")) return;
    if (NonZero(force)) sleeping_ = false;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            // Stored as a force, so the mass cancels when the step divides by it: 3 m/s² on 2 kg
            // adds 6 N. The mass is read at the call, not at the step.
            force_ += force * mass;
            break;
        case ForceMode::Impulse:
            // 10 N·s on 4 kg adds 2.5 m/s. A mass of 0 or less adds nothing, which keeps
            // infinities out of the sum.
            velocityChange_ += mass > 0 ? force / mass : Vector3::zero;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

// Each mode has its own sum, unlike AddForce with two, because turning one into another takes the
// inertia, which this class does not hold.
void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Accepts(*this, torque, "a torque")) return;
    if (NonZero(torque)) sleeping_ = false;
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            angularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            angularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += torque;
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
    // Both inputs are checked before either is used; otherwise a bad point would leave the push
    // applied without its turning part.
    if (!Accepts(*this, force, "a force") || !Accepts(*this, worldPoint, "a point")) return;
    AddForce(force, mode);
    AddTorque(Vector3::Cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(double force, const Vector3& position, double radius,
                                  double upwardsModifier, ForceMode mode) {
    if (!Accepts(*this, position, "an explosion position") || !std::isfinite(force) ||
        !std::isfinite(radius) || !std::isfinite(upwardsModifier))
        return;
    const Vector3 target = worldCenterOfMass();
    const double distance = Vector3::Distance(target, position);
    double share = 1;
    if (radius > 0) {
        // Out of reach means no call to AddForce, so a sleeping body stays asleep. Within reach, a
        // radius of 10 and a distance of 4 give a share of 0.6.
        if (distance >= radius) return;
        share = 1 - distance / radius;
    }
    // Only the direction uses the lowered point; the falloff above uses the real one. A body 3 m
    // along x from the blast, with a modifier of 4, is pushed along (0.6, 0.8, 0).
    Vector3 away = target - (position - Vector3::up * upwardsModifier);
    // A body sitting on the blast is thrown straight up.
    away = away.sqrMagnitude() > 1e-12 ? away.normalized() : Vector3::up;
    AddForce(away * (force * share), mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!Accepts(*this, position, "a move position")) return;
    // Replaces an earlier pending target instead of adding to it, so the last call before the step
    // wins.
    movePosition_ = position;
    sleeping_ = false;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    // The squared length exposes a non-finite component and a near-zero quaternion in one test.
    // Dividing by the length then makes any other input a unit rotation: (0, 0, 0, 2) gives n = 4,
    // s = 0.5 and (0, 0, 0, 1).
    const double n = Quaternion::Dot(rotation, rotation);
    if (!std::isfinite(n) || n < 1e-12) {
        if (Engine* engine = Engine::currentOrNull())
            engine->trace().Warning("Rigidbody on " + gameObject().path() +
                                    ": a move rotation is not a rotation; ignored");
        return;
    }
    const double s = 1 / std::sqrt(n);
    moveRotation_ = Quaternion{rotation.x * s, rotation.y * s, rotation.z * s, rotation.w * s};
    sleeping_ = false;
}

Vector3 Rigidbody::centerOfMass() const {
    return customCenterOfMass_ ? *customCenterOfMass_ : automaticCenterOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
    if (Accepts(*this, localPoint, "a centre of mass")) customCenterOfMass_ = localPoint;
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_.reset();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return position() + rotation() * centerOfMass();
}

Vector3 Rigidbody::position() const {
    // Read live from the transform, so a target set by MovePosition does not show here while it is
    // still pending.
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Touches only the three rotation bits, so position freezes survive. Passing false also clears
    // a rotation axis that was frozen on its own.
    constraints = freeze ? (constraints | kFreezeRotation) : (constraints & ~kFreezeRotation);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(Engine::current()).Add(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->Remove(*this);
}

HL_REFLECT(Rigidbody, Component) {
    HL_FIELDS(mass, drag, angularDrag, useGravity, isKinematic, velocity, angularVelocity,
              constraints);
    HL_METHODS(SetKinematic);
}

}  // namespace hl
