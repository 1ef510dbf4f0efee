// Four-wheel driving: input → throttle, brake and steer, shared out to the WheelColliders each
// physics step; a speed value for the game's meters; visible wheels follow their colliders.
#include "platform/kits/car/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// Below this forward speed (m/s) a brake request becomes reverse, and forward throttle stops
// counting as braking a reversing car.
constexpr double kReverseSwitchSpeed = 1.0;
// km/h below the top speed over which drive torque fades out.
constexpr double kTopSpeedFade = 5.0;

[[nodiscard]] double Clamp1(double x) {
    return std::isfinite(x) ? std::clamp(x, -1.0, 1.0) : 0.0;
}

}  // namespace

void CarController::AccelForward(float amount) {
    touchForward_ = std::clamp(Clamp1(amount), 0.0, 1.0);
}

void CarController::AccelBack(float amount) {
    touchBack_ = std::clamp(Clamp1(amount), 0.0, 1.0);
}

void CarController::Steer(float amount) {
    touchSteer_ = Clamp1(amount);
}

void CarController::HandBrake(bool braking) {
    touchHandBrake_ = braking;
}

std::array<WheelCollider*, 4> CarController::wheels() const {
    return {frontLeftWheel.get(), frontRightWheel.get(), rearLeftWheel.get(), rearRightWheel.get()};
}

Rigidbody* CarController::body() const {
    return GetComponent<Rigidbody>();
}

void CarController::Awake() {
    if (Rigidbody* rb = body()) rb->SetCenterOfMass(centerOfMass);
    // A car that starts switched off is parked: it holds from its first step on.
    if (!enabled()) Hold();
}

void CarController::OnEnable() {
    if (Rigidbody* rb = body()) rb->SetCenterOfMass(centerOfMass);
}

void CarController::OnDisable() {
    throttle_ = steer_ = 0;
    handBrake_ = false;
    Hold();
}

void CarController::Hold() {
    ApplyRearGrip(false);
    for (WheelCollider* w : wheels()) {
        if (!w) continue;
        w->motorTorque = 0;
        w->brakeTorque = holdBrakeTorque;
    }
}

void CarController::ApplyRearGrip(bool sliding) {
    WheelCollider* rear[2] = {rearLeftWheel.get(), rearRightWheel.get()};
    if (sliding == rearGripLowered_) return;
    for (int i = 0; i < 2; ++i) {
        if (!rear[i]) continue;
        if (sliding) {
            rearSideStiffness_[i] = rear[i]->sidewaysFriction.stiffness;
            rear[i]->sidewaysFriction.stiffness *= std::clamp(handBrakeSideGrip, 0.0, 1.0);
        } else {
            rear[i]->sidewaysFriction.stiffness = rearSideStiffness_[i];
        }
    }
    rearGripLowered_ = sliding;
}

double CarController::TractionLimited(const WheelCollider& wheel, double torque) const {
    if (!tractionControl || torque == 0) return torque;
    // More torque than the tyre's sliding grip can answer spins the wheel up without end: the
    // tyre would run at full slip. Held under it, the wheel stays near rolling and grips.
    WheelHit hit;
    if (!wheel.GetGroundHit(hit)) return 0;
    const double grip =
        std::max(0.0, wheel.forwardFriction.asymptoteValue * wheel.forwardFriction.stiffness *
                          hit.force * std::max(0.0, wheel.radius));
    return std::clamp(torque, -grip, grip);
}

void CarController::ReadInput() {
    if (controlMode == CarInputMode::touch) {
        throttle_ = Clamp1(touchForward_ - touchBack_);
        steer_ = touchSteer_;
        handBrake_ = touchHandBrake_;
    } else {
        throttle_ = Clamp1(Input::GetAxis("Vertical"));
        steer_ = Clamp1(Input::GetAxis("Horizontal"));
        handBrake_ = Input::GetButton("Jump");
    }
}

void CarController::FixedUpdate() {
    const auto all = wheels();
    // A car with no wheels at all is a body the scene moves some other way; only a car that
    // lacks some of its wheels is a mistake worth saying.
    const auto set = std::count_if(all.begin(), all.end(), [](WheelCollider* w) { return w; });
    if (set > 0 && set < 4)
        WarnOnce(warnedWheels_, [&] {
            return "CarController on " + gameObject().path() +
                   " misses one of its four WheelColliders; the wheels that are set still drive";
        });
    Rigidbody* rb = body();
    const Vector3 velocity = rb ? rb->velocity : Vector3::zero;
    speed = static_cast<float>(3.6 * velocity.magnitude());
    forwardSpeed_ = Vector3::Dot(velocity, transform().forward());
    ReadInput();

    const double dt = Time::fixedDeltaTime();
    const double kmh = speed;
    const double top = std::max(1.0, topSpeed);
    const double steerLimit =
        Mathf::Lerp(maxSteerAngle, std::min(maxSteerAngle, highSpeedSteerAngle), kmh / top);
    steerAngle_ =
        Mathf::MoveTowards(steerAngle_, steer_ * steerLimit, std::max(0.0, steerSpeed) * dt);

    double drive = 0;
    double brake = 0;
    if (!engineRunning) {
        brake = holdBrakeTorque;
    } else if (throttle_ > 0) {
        if (forwardSpeed_ < -kReverseSwitchSpeed)
            brake = brakeTorque * throttle_;
        else
            drive = motorTorque * throttle_ * Mathf::Clamp01((top - kmh) / kTopSpeedFade);
    } else if (throttle_ < 0) {
        if (forwardSpeed_ > kReverseSwitchSpeed)
            brake = brakeTorque * -throttle_;
        else
            drive = motorTorque * reverseTorqueFactor * throttle_ *
                    Mathf::Clamp01((std::max(1.0, reverseTopSpeed) - kmh) / kTopSpeedFade);
    } else {
        brake = idleBrakeTorque;
    }

    const bool front = driveType != CarDriveType::rearWheelDrive;
    const bool rear = driveType != CarDriveType::frontWheelDrive;
    const double share = drive / ((front && rear) ? 4 : 2);
    const bool handBraking = handBrake_ && engineRunning;
    ApplyRearGrip(handBraking);
    for (std::size_t i = 0; i < all.size(); ++i) {
        WheelCollider* w = all[i];
        if (!w) continue;
        const bool isFront = i < 2;
        w->motorTorque = (isFront ? front : rear) ? TractionLimited(*w, share) : 0;
        w->brakeTorque = brake;
        if (isFront)
            w->steerAngle = steerAngle_;
        else if (handBraking)
            w->brakeTorque = std::max(brake, handBrakeTorque);
    }

    if (rb && downforce > 0) {
        const double v2 = velocity.sqrMagnitude();
        rb->AddForce(-transform().up() * (downforce * v2));
    }
}

void CarController::LateUpdate() {
    // Again once the frame's physics steps are done, so the value read between frames is the
    // body's velocity as it now is.
    if (Rigidbody* rb = body()) speed = static_cast<float>(3.6 * rb->velocity.magnitude());
    const auto all = wheels();
    const Ref<Transform>* models[4] = {&frontLeftModel, &frontRightModel, &rearLeftModel,
                                       &rearRightModel};
    for (std::size_t i = 0; i < all.size(); ++i) {
        Transform* model = models[i]->get();
        if (!model || !all[i]) continue;
        Vector3 position;
        Quaternion rotation;
        all[i]->GetWorldPose(position, rotation);
        model->SetPositionAndRotation(position, rotation);
    }
}

HL_REFLECT(CarController, Component) {
    HL_FIELDS(engineRunning, controlMode, driveType, frontLeftWheel, frontRightWheel, rearLeftWheel,
              rearRightWheel, frontLeftModel, frontRightModel, rearLeftModel, rearRightModel,
              motorTorque, brakeTorque, handBrakeTorque, holdBrakeTorque, idleBrakeTorque,
              maxSteerAngle, highSpeedSteerAngle, steerSpeed, topSpeed, reverseTopSpeed,
              reverseTorqueFactor, handBrakeSideGrip, tractionControl, downforce, centerOfMass);
    HL_METHODS(StartEngine, StopEngine, AccelForward, AccelBack, Steer, HandBrake);
}

}  // namespace hl
