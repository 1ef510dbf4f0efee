// The rider's pose on a motorbike: keeps the rider seated on the bike's body model as a rigid,
// collision-free part of it, lifts a crashed bike upright, sends lean, speed and grounded to the
// riding animations, and holds hands and feet on handlebar and pegs by inverse kinematics.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/data/TypeDesc.h"

namespace hl {

class Animator;
class BikeControl_MSK;
class Rigidbody;

// Handlebar grips and foot pegs; each optional.
struct IKPointsClass {
    Ref<Transform> rightHand;
    Ref<Transform> leftHand;
    Ref<Transform> rightFoot;
    Ref<Transform> leftFoot;
};
HL_RECORD(IKPointsClass, rightHand, leftHand, rightFoot, leftFoot)

class BikeAnimation final : public Component {
    HL_COMPONENT(BikeAnimation)

    // The animation parameters the rider's graph reads.
    static constexpr const char* kSpeedParameter = "speed";
    static constexpr const char* kLeanParameter = "right";
    static constexpr const char* kGroundedParameter = "grounded";
    // Upward push that lifts a crashed bike, newtons.
    static constexpr double kCrashLiftForce = 10000;
    // How long the grounded parameter outlasts the wheels leaving the ground, seconds, and how
    // fast that hold and the lean run down, per second.
    static constexpr double kGroundedHold = 2;
    static constexpr double kRundownRate = 10;
    // Below this bike speed (or in the air) the rider straightens up instead of leaning.
    static constexpr double kLeanSpeed = 50;

    // Finds the bike's controller and body and the rider's animator.
    void Awake() override;
    // Seats the rider, lifts a crashed bike and sends the animation parameters.
    void Update() override;
    // Places or releases the hands and feet.
    void OnAnimatorIK(int layerIndex) override;
    // Hands the limbs back to the animation: the animator keeps goals until they are set again.
    void OnDisable() override;

    // Scene configuration.
    bool ikActive = false;
    IKPointsClass IKPoints;
    Ref<GameObject> myBike;  // carries BikeControl_MSK and the bike's Rigidbody
    Ref<GameObject> player;  // carries the rider's Animator

    // Found at creation.
    Ref<Animator> animator;
    Ref<BikeControl_MSK> BikeScript;
    Ref<Rigidbody> bikeRigidbody;

    // What was last sent to the animations.
    double steer = 0;
    double speed = 0;
    double groundedTime = 0;
    bool grounded = false;

private:
    void SeatRider();
    void LiftCrashedBike(BikeControl_MSK& bike);
    void SendParameters(const BikeControl_MSK& bike, Animator& rider);
    void SetLimbWeights(Animator& rider, double weight);

    bool warnedNoBike_ = false;
};

}  // namespace hl
