// A wheel on a rigid body: each physics step it finds the ground with a ray down its suspension,
// pushes the body up with a spring-damper, and turns wheel spin and contact velocity into tyre
// forces through its friction curves; motor and brake torque drive the wheel's own spin.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/TypeDesc.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

class Collider;
class PhysicsWorld;
class Rigidbody;

// Slip → force coefficient of the tyre's load: from (0, 0) up to the extremum with a flat tangent
// there, down (or up) to the asymptote with a flat tangent, then flat. Stiffness scales the values.
struct WheelFrictionCurve {
    double extremumSlip = 0.4;
    double extremumValue = 1;
    double asymptoteSlip = 0.8;
    double asymptoteValue = 0.5;
    double stiffness = 1;

    // The coefficient at this slip; the sign of the slip is ignored.
    [[nodiscard]] double Evaluate(double slip) const;
};
HL_RECORD(WheelFrictionCurve, extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness)

// The suspension pushes with spring × (compression − targetPosition × suspensionDistance) plus
// damper × compression speed, and never pulls: a body settles where its weight meets that push.
struct JointSpring {
    double spring = 35000;        // N/m
    double damper = 4500;         // N·s/m
    double targetPosition = 0.5;  // of the suspension distance: 0 fully extended, 1 compressed
};
HL_RECORD(JointSpring, spring, damper, targetPosition)

struct WheelHit {
    Ref<Collider> collider;
    Vector3 point = Vector3::zero;
    Vector3 normal = Vector3::zero;
    Vector3 forwardDir = Vector3::zero;   // rolling direction in the contact plane
    Vector3 sidewaysDir = Vector3::zero;  // the wheel's right in the contact plane
    double force = 0;                     // suspension force, N: the tyre's load
    double forwardSlip = 0;               // negative while the tyre drives, positive while braking
    double sidewaysSlip = 0;              // positive while the contact slides to the wheel's right
};

class WheelCollider final : public Component {
    HL_COMPONENT(WheelCollider)

    WheelCollider() = default;
    // A copy takes the settings, not the spin or contact; it joins the world on its own OnEnable.
    WheelCollider(const WheelCollider& other);
    ~WheelCollider() override;

    // The contact of the last physics step; false, leaving `hit` alone, when not touching.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel hub is (its suspension as the last step left it) and how it is turned:
    // steered and rolled about its axle.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    [[nodiscard]] bool isGrounded() const { return grounded_; }
    // Axle speed in revolutions per minute, positive when rolling forward.
    [[nodiscard]] double rpm() const;
    // The body it pushes: the live Rigidbody on its object or the nearest ancestor with one. While
    // that body sleeps the wheel keeps its last contact and spin and pushes nothing.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    // 0 fully extended, suspensionDistance fully compressed, as of the last step.
    [[nodiscard]] double compression() const { return compression_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Vector3 center = Vector3::zero;   // top of the suspension, in the object's local space
    double radius = 0.5;              // m
    double mass = 20;                 // kg; the wheel's inertia is that of a disc: m·r²/2
    double wheelDampingRate = 0.25;   // N·m·s: spin torque lost per rad/s
    double suspensionDistance = 0.3;  // m of travel below `center`
    // Tyre forces act this far above the contact point, along the wheel's up; 0 at the contact.
    double forceAppPointDistance = 0;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2, 1, 0.5, 0.75, 1};
    double motorTorque = 0;  // N·m, positive drives forward
    double brakeTorque = 0;  // N·m, positive
    double steerAngle = 0;   // degrees about the wheel's up; positive turns right

private:
    friend class PhysicsWorld;
    // One physics step of length dt, before the bodies take their forces.
    void Step(double dt, const Vector3& gravity);
    void Unground();
    // Settings no wheel can have are used at their nearest sane values, and said so once.
    void WarnOnceIfUnusable();

    double angularVelocity_ = 0;  // rad/s about the axle
    double spinAngle_ = 0;        // degrees, for the pose
    double compression_ = 0;
    bool grounded_ = false;
    bool warned_ = false;
    WheelHit hit_;
    std::uint64_t groundPose_ = 0;  // the pose version of the ground collider as last found
    PhysicsWorld* world_ = nullptr;
    std::int32_t worldSlot_ = -1;
};

}  // namespace hl
