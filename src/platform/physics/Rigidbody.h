// A rigid body simulated by the physics world: it moves its object (and the colliders on it and
// its children) under gravity, forces and contacts, or, when kinematic, follows its transform
// and pushes others without being pushed. Fields set by code between steps take effect in the next.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

class GameObject;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, over the step: Δv = F·dt/m
    Acceleration,    // m/s², over the step, mass ignored
    Impulse,         // N·s, at once: Δv = J/m
    VelocityChange,  // m/s, at once, mass ignored
};

// Bits of Rigidbody::constraints. Axes are world axes.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
    HL_COMPONENT(Rigidbody)

    Rigidbody() = default;
    // A copy takes the settings and velocities; forces and moves still pending stay behind.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // The body an object moves with: the live Rigidbody on it or on its nearest ancestor that has
    // one; null when there is none.
    [[nodiscard]] static Rigidbody* AttachedTo(const GameObject& object);

    void SetKinematic(bool kinematic) { isKinematic = kinematic; }

    // A sleeping body holds still and costs a step almost nothing: it keeps its pose, its wheels
    // keep the ground they last found and push nothing. It wakes when code gives it a force, a
    // torque, a move, a velocity or a pose, when its settings or colliders change, when a contact
    // with it begins, when another body pushes it, or on WakeUp. A body starts awake each time it
    // goes live. Sleep drops its velocities and what was pending for the next step.
    void Sleep();
    void WakeUp() { sleeping_ = false; }
    [[nodiscard]] bool IsSleeping() const { return sleeping_; }

    // Forces accumulate until the next physics step, which applies and clears them.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Pushes the body away from `position` with a force that falls off linearly to 0 at `radius`
    // (measured to the centre of mass), as if the explosion sat `upwardsModifier` metres lower,
    // which tips the push upward. A radius of 0 or less pushes with full force at any distance.
    void AddExplosionForce(double force, const Vector3& position, double radius,
                           double upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // Moves the body to a pose during the next step: a kinematic body sweeps there and pushes what
    // is in the way, a dynamic one is placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Centre of mass relative to the body's position and rotation (unscaled). Until code sets
    // it, it is the volume-weighted centre of the body's solid colliders as the last step found
    // them (the origin when it has none).
    [[nodiscard]] Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& localPoint);
    void ResetCenterOfMass();
    [[nodiscard]] bool hasCustomCenterOfMass() const { return customCenterOfMass_.has_value(); }
    [[nodiscard]] Vector3 worldCenterOfMass() const;

    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    [[nodiscard]] bool freezeRotation() const {
        return (constraints & kFreezeRotation) == kFreezeRotation;
    }
    void SetFreezeRotation(bool freeze);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    double mass = 1;            // kilograms, above 0
    double drag = 0;            // velocity × (1 − drag·dt) each step
    double angularDrag = 0.05;  // angular velocity × (1 − angularDrag·dt) each step
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity = Vector3::zero;         // m/s, world space
    Vector3 angularVelocity = Vector3::zero;  // radians/s about world axes
    int constraints = kFreezeNone;            // RigidbodyConstraints bits

private:
    friend class PhysicsWorld;

    // The centre of mass the world worked out from the colliders.
    Vector3 automaticCenterOfMass_ = Vector3::zero;
    std::optional<Vector3> customCenterOfMass_;
    // What the next step applies, then clears.
    Vector3 force_ = Vector3::zero;                  // N
    Vector3 velocityChange_ = Vector3::zero;         // m/s
    Vector3 torque_ = Vector3::zero;                 // N·m
    Vector3 angularAcceleration_ = Vector3::zero;    // rad/s²
    Vector3 angularImpulse_ = Vector3::zero;         // N·m·s
    Vector3 angularVelocityChange_ = Vector3::zero;  // rad/s
    std::optional<Vector3> movePosition_;
    std::optional<Quaternion> moveRotation_;
    bool sleeping_ = false;
    PhysicsWorld* world_ = nullptr;
    std::int32_t worldSlot_ = -1;
};

}  // namespace hl
