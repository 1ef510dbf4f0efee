// The rider pose. The rider is re-seated every frame rather than once, so whatever the entry
// sequence did to the rider's bodies, colliders or parent, riding puts it back on the bike.
#include "vehicles/BikeAnimation.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "vehicles/BikeControl_MSK.h"

namespace hl {
namespace {

// Every body and collider of the object and its descendants, inactive ones included, so a part
// switched on later is already rigid and collision-free.
void MakeRigidAndCollisionFree(GameObject& object) {
    // Kinematic bodies follow their transform instead of forces, so the rider's parts move with
    // the bike.
    for (const auto& component : object.components()) {
        if (auto* body = dynamic_cast<Rigidbody*>(component.get()))
            body->SetKinematic(true);
        else if (auto* collider = dynamic_cast<Collider*>(component.get()))
            collider->SetEnabled(false);
    }
    for (const auto& child : object.children()) MakeRigidAndCollisionFree(*child);
}

// Pairs an IK goal with the IKPointsClass field that holds its target, so one loop can serve every
// limb.
struct Limb {
    AvatarIKGoal goal;
    Ref<Transform> IKPointsClass::*point;
};
constexpr Limb kLimbs[] = {
    {AvatarIKGoal::RightHand, &IKPointsClass::rightHand},
    {AvatarIKGoal::LeftHand, &IKPointsClass::leftHand},
    {AvatarIKGoal::RightFoot, &IKPointsClass::rightFoot},
    {AvatarIKGoal::LeftFoot, &IKPointsClass::leftFoot},
};

}  // namespace

// Looks the parts up once; each may stay null, and Update tests for that. A missing bike script
// ends Update early, while a missing body costs just the crash lift and a missing Animator the
// animation.
void BikeAnimation::Awake() {
    if (GameObject* bike = myBike.get()) {
        BikeScript = bike->GetComponent<BikeControl_MSK>();
        bikeRigidbody = bike->GetComponent<Rigidbody>();
    }
    if (GameObject* rider = player.get()) animator = rider->GetComponent<Animator>();
    Trace& trace = Engine::current().trace();
    const std::string where = "BikeAnimation on " + gameObject().path();
    if (!BikeScript) trace.Warning(where + ": myBike carries no BikeControl_MSK; no rider pose");
    if (!bikeRigidbody)
        trace.Warning(where + ": myBike carries no Rigidbody; a crash is not lifted");
    if (!animator) trace.Warning(where + ": player carries no Animator; no riding animation");
}

void BikeAnimation::Update() {
    Animator* rider = animator.get();
    if (rider) rider->SetEnabled(true);
    // Done before the bike check, so the parts are rigid even when there is no bike script.
    MakeRigidAndCollisionFree(gameObject());
    BikeControl_MSK* bike = BikeScript.get();
    // This return is also what lets SeatRider use BikeScript without a check.
    if (!bike) {
        WarnOnce(warnedNoBike_,
                 [&] { return "BikeAnimation on " + gameObject().path() + ": no bike to ride"; });
        return;
    }
    SeatRider();
    // Comes before the rider test, so a crashed bike is lifted even without an Animator.
    if (bike->crash) LiftCrashedBike(*bike);
    if (!rider || !rider->enabled()) return;
    SendParameters(*bike, *rider);
}

void BikeAnimation::OnAnimatorIK(int /*layerIndex*/) {
    Animator* rider = animator.get();
    if (!rider || !rider->enabled()) return;
    // Zero weight hands the limbs back to the played animation.
    if (!ikActive) {
        SetLimbWeights(*rider, 0);
        return;
    }
    SetLimbWeights(*rider, 1);
    for (const Limb& limb : kLimbs) {
        // The row's member pointer picks the field: the RightHand row reads IKPoints.rightHand.
        const Transform* point = (IKPoints.*limb.point).get();
        if (!point) continue;
        rider->SetIKPosition(limb.goal, point->position());
        rider->SetIKRotation(limb.goal, point->rotation());
    }
}

void BikeAnimation::OnDisable() {
    if (Animator* rider = animator.get()) SetLimbWeights(*rider, 0);
}

void BikeAnimation::SeatRider() {
    Transform* seat = BikeScript->bikeSetting.MainBody.get();
    if (!seat) return;
    // The parent is set again only after something else has changed it.
    if (transform().parent() != seat) transform().SetParent(seat, true);
}

void BikeAnimation::LiftCrashedBike(BikeControl_MSK& bike) {
    if (Rigidbody* body = bikeRigidbody.get()) {
        body->AddForce(Vector3::up * kCrashLiftForce);
        // Keeps the heading and drops pitch and roll: angles (10, 90, 60) become (0, 90, 0),
        // upright and facing the same way.
        body->MoveRotation(Quaternion::Euler(0, body->rotation().eulerAngles().y, 0));
    }
    // Cleared even without a body, so one crash gives one lift instead of a push on every frame.
    bike.crash = false;
}

void BikeAnimation::SendParameters(const BikeControl_MSK& bike, Animator& rider) {
    const double dt = Time::deltaTime();
    // At or below kLeanSpeed, or in the air, the lean fades to 0 at kRundownRate per second,
    // whatever the frame rate.
    if (bike.speed > kLeanSpeed && bike.grounded)
        steer = bike.steer;
    else
        steer = Mathf::MoveTowards(steer, 0, dt * kRundownRate);

    if (bike.grounded) {
        grounded = true;
        groundedTime = kGroundedHold;
    } else {
        // Small hops do not show as a jump: the rider counts as grounded until the hold time has
        // run down, and touching the ground refills it.
        groundedTime = Mathf::MoveTowards(groundedTime, 0, dt * kRundownRate);
        // The exact comparison works because MoveTowards stops at its target and does not
        // overshoot.
        if (groundedTime == 0) grounded = false;
    }

    speed = bike.speed;
    // A speed of 12 is sent as -12, but only in gear 0 with Backward set.
    if (bike.currentGear == 0 && bike.Backward) speed = -speed;

    rider.SetFloat(kSpeedParameter, speed);
    rider.SetFloat(kLeanParameter, steer);
    rider.SetBool(kGroundedParameter, grounded);
}

void BikeAnimation::SetLimbWeights(Animator& rider, double weight) {
    for (const Limb& limb : kLimbs) {
        rider.SetIKPositionWeight(limb.goal, weight);
        rider.SetIKRotationWeight(limb.goal, weight);
    }
}

HL_REFLECT(BikeAnimation, Component) {
    HL_FIELDS(ikActive, IKPoints, myBike, player);
}

}  // namespace hl
