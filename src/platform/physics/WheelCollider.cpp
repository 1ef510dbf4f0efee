// The wheel model of one physics step: ray, spring-damper, slip, curves, spin. Tyre forces are
// capped at what would cancel the contact's slip velocity within the step, so a light wheel or a
// slow vehicle stays stable at the fixed step instead of ringing.
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hl {
namespace {

// Below this speed slips are measured against it: a standing tyre would otherwise divide by zero.
constexpr double kSlipReferenceSpeed = 1.0;
constexpr double kMinimumRadius = 1e-3;
constexpr double kMinimumInertia = 1e-4;

// From (a, va) to (b, vb) with flat tangents at both ends.
[[nodiscard]] double Ease(double slip, double a, double va, double b, double vb) {
    if (!(b > a)) return vb;
    const double t = std::clamp((slip - a) / (b - a), 0.0, 1.0);
    return va + (vb - va) * t * t * (3 - 2 * t);
}

[[nodiscard]] double Finite(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

[[nodiscard]] Vector3 PointVelocity(const Rigidbody* body, const Vector3& arm) {
    if (!body) return Vector3::zero;
    return body->velocity + Vector3::Cross(body->angularVelocity, arm);
}

// A direction of the wheel laid into the contact plane; `fallback` when it stands on it.
[[nodiscard]] Vector3 InPlane(const Vector3& direction, const Vector3& normal,
                              const Vector3& fallback) {
    const Vector3 v = Vector3::ProjectOnPlane(direction, normal);
    return v.sqrMagnitude() > 1e-12 ? v.normalized() : fallback;
}

}  // namespace

double WheelFrictionCurve::Evaluate(double slip) const {
    const double s = std::abs(Finite(slip, 0));
    const double a = std::max(0.0, extremumSlip);
    const double b = std::max(a, asymptoteSlip);
    double value = 0;
    if (s <= a) {
        // Steepest at no slip, so the smallest slip already pushes back.
        const double u = a > 0 ? 1 - s / a : 0;
        value = extremumValue * (1 - u * u);
    } else if (s < b) {
        value = Ease(s, a, extremumValue, b, asymptoteValue);
    } else {
        value = asymptoteValue;
    }
    return Finite(value * stiffness, 0);
}

WheelCollider::WheelCollider(const WheelCollider& other)
    : Component(other),
      center(other.center),
      radius(other.radius),
      mass(other.mass),
      wheelDampingRate(other.wheelDampingRate),
      suspensionDistance(other.suspensionDistance),
      forceAppPointDistance(other.forceAppPointDistance),
      suspensionSpring(other.suspensionSpring),
      forwardFriction(other.forwardFriction),
      sidewaysFriction(other.sidewaysFriction),
      motorTorque(other.motorTorque),
      brakeTorque(other.brakeTorque),
      steerAngle(other.steerAngle) {}

WheelCollider::~WheelCollider() {
    if (world_) world_->Remove(*this);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const double travel = std::max(0.0, Finite(suspensionDistance, 0));
    position = t.TransformPoint(center) - t.up() * (travel - compression_);
    rotation = t.rotation() * Quaternion::AngleAxis(Finite(steerAngle, 0), Vector3::up) *
               Quaternion::AngleAxis(spinAngle_, Vector3::right);
}

double WheelCollider::rpm() const {
    return angularVelocity_ * 60 / (2 * std::numbers::pi);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return Rigidbody::AttachedTo(gameObject());
}

void WheelCollider::OnEnable() {
    PhysicsWorld::Of(Engine::current()).Add(*this);
}

void WheelCollider::OnDisable() {
    if (world_) world_->Remove(*this);
    Unground();
}

void WheelCollider::OnDestroy() {
    if (world_) world_->Remove(*this);
}

void WheelCollider::Unground() {
    grounded_ = false;
    compression_ = 0;
    hit_ = WheelHit{};
}

void WheelCollider::WarnOnceIfUnusable() {
    const bool usable = radius > 0 && mass > 0 && suspensionDistance >= 0 &&
                        std::isfinite(radius) && std::isfinite(mass) &&
                        std::isfinite(suspensionDistance) && std::isfinite(motorTorque) &&
                        std::isfinite(brakeTorque) && std::isfinite(steerAngle);
    if (usable || warned_) {
        warned_ = warned_ && !usable;
        return;
    }
    warned_ = true;
    if (Engine* engine = Engine::currentOrNull())
        engine->trace().Warning("WheelCollider on " + gameObject().path() +
                                ": radius and mass must be above 0, the suspension distance at "
                                "least 0 and every setting finite; the wheel runs on the nearest "
                                "usable values");
}

void WheelCollider::Step(double dt, const Vector3& gravity) {
    if (!(dt > 0)) return;
    WarnOnceIfUnusable();
    const double r = std::max(kMinimumRadius, Finite(radius, kMinimumRadius));
    const double inertia = std::max(kMinimumInertia, 0.5 * Finite(mass, 0) * r * r);
    const double travel = std::max(0.0, Finite(suspensionDistance, 0));
    Rigidbody* body = attachedRigidbody();

    // On a sleeping body the wheel keeps the contact it had, until its motor drives or the ground
    // it stands on goes or moves, which wakes the body.
    if (body && body->IsSleeping()) {
        const Collider* under = hit_.collider.get();
        const bool groundStays =
            !grounded_ || (under && under->transform().poseVersion() == groundPose_);
        if (groundStays && Finite(motorTorque, 0) == 0) return;
        body->WakeUp();
    }

    // The wheel's own spin first: motor and bearing losses, then the brake, which can stop the
    // wheel but never turn it backwards.
    double omega = angularVelocity_;
    omega += (Finite(motorTorque, 0) - Finite(wheelDampingRate, 0) * omega) * dt / inertia;
    const double brakeSpin = std::max(0.0, Finite(brakeTorque, 0)) * dt / inertia;
    omega = std::abs(omega) <= brakeSpin ? 0 : omega - std::copysign(brakeSpin, omega);

    const Transform& t = transform();
    const Quaternion rotation = t.rotation();
    const Quaternion turn = rotation * Quaternion::AngleAxis(Finite(steerAngle, 0), Vector3::up);
    const Vector3 up = rotation * Vector3::up;
    const Vector3 top = t.TransformPoint(center);

    // The nearest ground under the wheel that is not the vehicle itself. The ray starts a radius
    // above the hub, at the top of the tyre when the suspension is fully compressed: a hub that
    // sank below the ground's surface (a vehicle dropped onto its body) still finds the ground its
    // tyre reaches out of, which a ray from inside the ground would miss.
    RaycastHit ground;
    const bool found = world_ && world_->GroundRaycast(top + up * r, -up, travel + 2 * r,
                                                       Physics::kDefaultRaycastLayers, body,
                                                       &gameObject(), ground);
    if (!found) {
        Unground();
        angularVelocity_ = omega;
        spinAngle_ = std::fmod(spinAngle_ + omega * dt * 180 / std::numbers::pi, 360.0);
        return;
    }

    const Vector3 normal = ground.normal;
    const Vector3 point = ground.point;
    Rigidbody* under = ground.rigidbody.get();
    // Lever arms from the centres of mass to the contact.
    const Vector3 arm = body ? point - body->worldCenterOfMass() : Vector3::zero;
    const Vector3 underArm = under ? point - under->worldCenterOfMass() : Vector3::zero;
    const Vector3 relative = PointVelocity(body, arm) - PointVelocity(under, underArm);
    // From the hub down to the ground; below 0 when the ground stands above the hub, which the
    // suspension meets fully compressed.
    const double belowHub = ground.distance - r;
    const double x = std::clamp(travel + r - belowHub, 0.0, travel);
    const double compressing = -Vector3::Dot(relative, up);
    const double target = std::clamp(Finite(suspensionSpring.targetPosition, 0), 0.0, 1.0) * travel;
    const double load = std::max(0.0, Finite(suspensionSpring.spring, 0) * (x - target) +
                                          Finite(suspensionSpring.damper, 0) * compressing);

    const Vector3 forward = InPlane(turn * Vector3::forward, normal, Vector3::Cross(up, normal));
    const Vector3 sideways =
        InPlane(turn * Vector3::right, normal, Vector3::Cross(normal, forward));
    const double vf = Vector3::Dot(relative, forward);
    const double vs = Vector3::Dot(relative, sideways);
    // What the tyre pushes against: its share of the vehicle, as the body meets a push at the
    // contact, turning included; each force is capped at what would stop its slip in this step.
    const double g = gravity.magnitude();
    const double share =
        body ? (g > 1e-6 && body->mass > 0 ? std::min(1.0, load / (body->mass * g)) : 1) : 0;
    const double carriedForward = body ? share * world_->EffectiveMass(*body, arm, forward) : 0;
    const double carriedSideways = body ? share * world_->EffectiveMass(*body, arm, sideways) : 0;

    const double rim = omega * r;
    const double forwardSlip =
        (vf - rim) / std::max({std::abs(vf), std::abs(rim), kSlipReferenceSpeed});
    double fx = -std::copysign(forwardFriction.Evaluate(forwardSlip) * load, forwardSlip);
    // Spin and body both react to fx; together they may not cross rolling without slip.
    const double yield = dt * (r * r / inertia + (carriedForward > 0 ? 1 / carriedForward : 0));
    fx = std::clamp(fx, -std::abs(vf - rim) / yield, std::abs(vf - rim) / yield);
    omega -= fx * r * dt / inertia;

    const double sidewaysSlip = vs / std::max(std::abs(vf), kSlipReferenceSpeed);
    double fy = -std::copysign(sidewaysFriction.Evaluate(sidewaysSlip) * load, sidewaysSlip);
    const double sidewaysCap = std::abs(vs) * carriedSideways / dt;
    fy = std::clamp(fy, -sidewaysCap, sidewaysCap);

    // The suspension pushes at the contact, the tyre that far above it; a loose body underneath
    // takes the same forces the other way.
    const Vector3 push = up * load;
    const Vector3 tyre = forward * fx + sideways * fy;
    const Vector3 lift = up * Finite(forceAppPointDistance, 0);
    if (body && !body->isKinematic) {
        body->AddForce(push + tyre);
        body->AddTorque(Vector3::Cross(arm, push) + Vector3::Cross(arm + lift, tyre));
    }
    if (under && !under->isKinematic) {
        under->AddForce(-(push + tyre));
        under->AddTorque(-(Vector3::Cross(underArm, push) + Vector3::Cross(underArm + lift, tyre)));
    }

    grounded_ = true;
    compression_ = x;
    hit_.collider = ground.collider;
    groundPose_ = ground.collider->transform().poseVersion();
    hit_.point = point;
    hit_.normal = normal;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = sideways;
    hit_.force = load;
    hit_.forwardSlip = forwardSlip;
    hit_.sidewaysSlip = sidewaysSlip;
    angularVelocity_ = omega;
    spinAngle_ = std::fmod(spinAngle_ + omega * dt * 180 / std::numbers::pi, 360.0);
}

HL_REFLECT(WheelCollider, Component) {
    HL_FIELDS(center, radius, mass, wheelDampingRate, suspensionDistance, forceAppPointDistance,
              suspensionSpring, forwardFriction, sidewaysFriction, motorTorque, brakeTorque,
              steerAngle);
}

}  // namespace hl
