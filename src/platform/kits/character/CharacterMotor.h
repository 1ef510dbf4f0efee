// The character kit's motor: whether the character is alive, where its body turns and aims, and
// walking toward a point at moveSpeed. A character with a CapsuleCollider and a kinematic
// Rigidbody walks through the physics world, in its steps; any other moves its transform per frame.
#pragma once

#include <optional>

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

class CapsuleCollider;
class Rigidbody;

class CharacterMotor final : public Component {
    HL_COMPONENT(CharacterMotor)

    // Ends walking and turning for good and sets the animator's bool "Dead" when there is one.
    void Die();
    [[nodiscard]] bool isAlive() const { return alive_; }

    // Turns the body about the vertical toward a world point each frame, until the targets are
    // cleared. `rate` is per second of game time: the angle still to turn shrinks by the factor
    // e^−rate each second (8 faces the point within about half a second; infinity at once).
    void SetBodyTurnTarget(const Vector3& worldPosition, double rate);
    // Where the character aims its weapon; held for whoever animates the upper body.
    void SetAimTarget(const Vector3& worldPosition);
    void ClearTargets();
    [[nodiscard]] std::optional<Vector3> bodyTurnTarget() const { return turnTarget_; }
    [[nodiscard]] double bodyTurnRate() const { return turnRate_; }
    [[nodiscard]] std::optional<Vector3> aimTarget() const { return aimTarget_; }

    // Walks toward a world point at moveSpeed and stops within kArrivalDistance of it.
    void MoveTo(const Vector3& worldPosition);
    void Stop() { destination_.reset(); }
    [[nodiscard]] bool isMoving() const { return destination_.has_value(); }
    [[nodiscard]] std::optional<Vector3> destination() const { return destination_; }

    static constexpr double kArrivalDistance = 0.1;
    // Whether walking goes through the physics world: the object has a live CapsuleCollider and
    // a live kinematic Rigidbody.
    [[nodiscard]] bool walksThroughPhysics() const;

    void Update() override;
    void FixedUpdate() override;

    double moveSpeed = 3;  // metres per second

private:
    // Moves the transform at once, or, through physics, asks the body to move in this step.
    void Walk(double deltaTime, bool throughPhysics);
    void Turn(double deltaTime);
    [[nodiscard]] bool Accepts(const Vector3& point, const char* what) const;

    bool alive_ = true;
    std::optional<Vector3> turnTarget_;
    double turnRate_ = 0;
    std::optional<Vector3> aimTarget_;
    std::optional<Vector3> destination_;
    CachedComponent<CapsuleCollider> capsule_;
    CachedComponent<Rigidbody> body_;
    // The rotation that faces the last direction turned toward.
    struct Facing {
        Vector3 direction;
        Quaternion goal;
    };
    std::optional<Facing> facing_;
    // cos of half the angle below which the body counts as facing its target: 1e-7 rad.
    static constexpr double kFacingDot = 1 - 1.25e-15;
};

}  // namespace hl
