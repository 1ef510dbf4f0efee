// The car kit's controller: four WheelColliders driven from the player's axes or from the touch
// layer, an engine that is started and switched off, and the component's own enable switch,
// which hands the car to the player. A car that is not driven holds itself with its brakes.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/data/TypeDesc.h"
#include "platform/math/Vector3.h"

namespace hl {

class Rigidbody;
class WheelCollider;

// Where the car's input comes from: the axes "Vertical" / "Horizontal" and the button "Jump",
// or the touch layer's AccelForward / AccelBack / Steer / HandBrake.
enum class CarInputMode { simple, touch };
HL_ENUM(CarInputMode, simple, touch)

enum class CarDriveType { rearWheelDrive, frontWheelDrive, allWheelDrive };
HL_ENUM(CarDriveType, rearWheelDrive, frontWheelDrive, allWheelDrive)

class CarController final : public Component {
    HL_COMPONENT(CarController)

    void StartEngine() { engineRunning = true; }
    void StopEngine() { engineRunning = false; }
    [[nodiscard]] bool isEngineRunning() const { return engineRunning; }

    // The touch layer's inputs; kept until changed, read only while the controller is enabled.
    void AccelForward(float amount);
    void AccelBack(float amount);
    void Steer(float amount);
    void HandBrake(bool braking);

    // What the last physics step drove with: throttle −1..1, steer −1..1, the hand brake.
    [[nodiscard]] double throttleInput() const { return throttle_; }
    [[nodiscard]] double steerInput() const { return steer_; }
    [[nodiscard]] bool handBrakeInput() const { return handBrake_; }
    // The front wheels' steering angle, degrees, positive to the right.
    [[nodiscard]] double steerAngle() const { return steerAngle_; }
    // Metres per second along the car's forward axis, negative when rolling backwards.
    [[nodiscard]] double forwardSpeed() const { return forwardSpeed_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Scene: whether the engine runs when the scene starts.
    bool engineRunning = false;
    CarInputMode controlMode = CarInputMode::simple;
    CarDriveType driveType = CarDriveType::allWheelDrive;

    // The wheel objects, each carrying a WheelCollider; the front two steer.
    Ref<WheelCollider> frontLeftWheel;
    Ref<WheelCollider> frontRightWheel;
    Ref<WheelCollider> rearLeftWheel;
    Ref<WheelCollider> rearRightWheel;
    // Optional visible wheels, put where their WheelCollider's pose is each frame.
    Ref<Transform> frontLeftModel;
    Ref<Transform> frontRightModel;
    Ref<Transform> rearLeftModel;
    Ref<Transform> rearRightModel;

    double motorTorque = 2400;       // N·m shared by the driven wheels at full throttle
    double brakeTorque = 1000;       // N·m per wheel at full brake
    double handBrakeTorque = 4000;   // N·m per rear wheel
    double holdBrakeTorque = 5000;   // N·m per wheel while parked, disabled or with the engine off
    double idleBrakeTorque = 60;     // N·m per wheel with no throttle: engine braking
    double maxSteerAngle = 32;       // degrees at standstill
    double highSpeedSteerAngle = 5;  // degrees at top speed
    double steerSpeed = 120;         // degrees per second the front wheels turn
    double topSpeed = 180;           // km/h
    double reverseTopSpeed = 30;     // km/h
    double reverseTorqueFactor = 0.6;
    // Hand brake: the rear tyres' sideways grip is scaled by this, so the tail slides.
    double handBrakeSideGrip = 0.45;
    // Drive torque kept within what each tyre's sliding grip answers, so the wheels do not spin.
    bool tractionControl = true;
    double downforce = 1.5;  // N per (m/s)², pressing the car down at speed
    Vector3 centerOfMass{0, 0.35, 0};

    // km/h: 3.6 × |body velocity|, updated each physics step and each frame while enabled.
    float speed = 0;

private:
    [[nodiscard]] std::array<WheelCollider*, 4> wheels() const;
    [[nodiscard]] Rigidbody* body() const;
    void ReadInput();
    void Hold();
    void ApplyRearGrip(bool sliding);
    [[nodiscard]] double TractionLimited(const WheelCollider& wheel, double torque) const;

    double touchForward_ = 0;
    double touchBack_ = 0;
    double touchSteer_ = 0;
    bool touchHandBrake_ = false;

    double throttle_ = 0;
    double steer_ = 0;
    bool handBrake_ = false;
    double steerAngle_ = 0;
    double forwardSpeed_ = 0;
    // The rear tyres' sideways stiffness as the scene set it, while the hand brake lowers it.
    std::array<double, 2> rearSideStiffness_{1, 1};
    bool rearGripLowered_ = false;
    bool warnedWheels_ = false;
};

}  // namespace hl
