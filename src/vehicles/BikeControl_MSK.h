// A motorbike on wheel physics: input, a motor with a gearbox, drive and brakes on the rear wheel,
// steering on the front one, boost, power slide, lean and wheelie on the body model, and the
// bike's lights, tyre, motor, boost, gear and crash sounds, skid marks and debug shapes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "vehicles/GizmoObject_MSK.h"

namespace hl {

enum class ControlMode_MSK { simple = 1, touch = 2 };
HL_ENUM(ControlMode_MSK, simple, touch)

// The visible wheels, turned about their local x as they roll, and the axles the suspension moves
// up and down (each wheel is a child of its axle).
struct ConnectWheel {
    Ref<Transform> wheelFront;
    Ref<Transform> wheelBack;
    Ref<Transform> AxleFront;
    Ref<Transform> AxleBack;
};
HL_RECORD(ConnectWheel, wheelFront, wheelBack, AxleFront, AxleBack)

struct WheelSetting {
    float Radius = 0.3f;
    float Weight = 1000;    // wheel mass
    float Distance = 0.2f;  // suspension travel each way
};
HL_RECORD(WheelSetting, Radius, Weight, Distance)

struct BikeWheels {
    ConnectWheel wheels;
    WheelSetting setting;
};
HL_RECORD(BikeWheels, wheels, setting)

struct BikeLights {
    std::vector<Ref<Light>> brakeLights;
};
HL_RECORD(BikeLights, brakeLights)

struct BikeSounds {
    Ref<AudioSource> IdleEngine;
    Ref<AudioSource> LowEngine;
    Ref<AudioSource> HighEngine;
    Ref<AudioSource> lowCrash;
    Ref<AudioSource> nitro;
    Ref<AudioSource> switchGear;
};
HL_RECORD(BikeSounds, IdleEngine, LowEngine, HighEngine, lowCrash, nitro, switchGear)

// The wheel effect template; the two particle objects are scene data the controller leaves alone.
struct BikeParticles {
    Ref<GameObject> brakeParticlePrefab;
    Ref<GameObject> shiftParticle1;
    Ref<GameObject> shiftParticle2;
};
HL_RECORD(BikeParticles, brakeParticlePrefab, shiftParticle1, shiftParticle2)

// One kind of ground, matched by the tag of the collider under a wheel.
struct HitGround {
    std::string tag = "street";
    bool grounded = false;  // the rolling sound plays on it
    AssetRef<AudioClip> brakeSound;
    AssetRef<AudioClip> groundSound;
    Color brakeColor = Color{0, 0, 0, 0};
};
HL_RECORD(HitGround, tag, grounded, brakeSound, groundSound, brakeColor)

struct BikeSetting {
    bool showNormalGizmos = false;
    std::vector<HitGround> hitGround;
    Ref<GameObject> bikerMan;                      // read by the rider's camera, not here
    std::vector<Ref<Transform>> cameraSwitchView;  // read by the rider's camera, not here
    Ref<Transform> MainBody;                       // the body model that leans and lifts
    Ref<Transform> bikeSteer;                      // the handlebar model
    float maxWheelie = 40;
    float speedWheelie = 30;
    float slipBrake = 3;
    float springs = 35000;
    float dampers = 4000;
    float bikePower = 120;
    float shiftPower = 150;
    float brakePower = 8000;
    Vector3 shiftCentre{0, -0.6, 0};
    float maxSteerAngle = 30;
    float maxTurn = 1.5f;
    float shiftDownRPM = 1500;
    float shiftUpRPM = 4000;
    float idleRPM = 700;
    float stiffness = 1;
    bool automaticGear = true;
    std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};  // index 0 is reverse
    float LimitBackwardSpeed = 60;
    float LimitForwardSpeed = 220;
};
HL_RECORD(BikeSetting, showNormalGizmos, hitGround, bikerMan, cameraSwitchView, MainBody, bikeSteer,
          maxWheelie, speedWheelie, slipBrake, springs, dampers, bikePower, shiftPower, brakePower,
          shiftCentre, maxSteerAngle, maxTurn, shiftDownRPM, shiftUpRPM, idleRPM, stiffness,
          automaticGear, gears, LimitBackwardSpeed, LimitForwardSpeed)

// One wheel as the controller drives it, built at creation.
struct WheelComponent {
    Ref<Transform> wheel;
    Ref<Transform> axle;
    Ref<WheelCollider> collider;
    Vector3 startPos = Vector3::zero;  // the axle's local position at creation
    float rotation = 0;                // spin angle of the visible wheel, degrees
    float maxSteer = 0;
    bool drive = false;
    float pos_y = 0;  // local height of the wheel physics object at creation
};

class BikeControl_MSK final : public Component {
    HL_COMPONENT(BikeControl_MSK)

    // Gear changes: the automatic gearbox, the manual gear keys and buttons call them. Each is
    // refused while an earlier change still holds the gearbox (1 s after up, 0.1 s after down).
    void ShiftUp();
    void ShiftDown();

    // The debug shapes, when asked for and the game is not running.
    void DrawGizmos(GizmoSink& sink) const;

    // Builds the wheel physics objects and tunes them from the settings.
    void Awake() override;
    // Gear keys, lean, wheelie and the roll cancel.
    void Update() override;
    // Speed, input, gearbox, the wheel loop and the motor. It writes motor, brake and steering
    // into the wheels; the physics step that follows applies them. A bike nobody rides that has
    // stood still for kStepsToSleep steps puts its body to sleep; from then on both steps end at
    // once (the bike, its wheels, lights and sounds stay as they settled) until a rider's input,
    // a crash, a gear change, or a hit or push on the body wakes it.
    void FixedUpdate() override;
    static constexpr int kStepsToSleep = 100;
    // The motor stops: its three sound layers fall silent.
    void OnDisable() override;
    // The crash sound.
    void OnCollisionEnter(const Collision& collision) override;

    // Scene configuration.
    ControlMode_MSK controlMode = ControlMode_MSK::simple;
    bool activeControl = false;  // while false the bike gets no input
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    BikeSetting bikeSetting;

    // State others read, and the touch buttons' input (set through the bike camera).
    bool grounded = true;
    bool crash = false;  // set from outside; the rider pose clears it after lifting the bike
    float steer = 0;     // -1…1
    bool brake = false;
    bool Backward = false;
    float steer2 = 0;  // smoothed visual steering angle, degrees
    float curTorque = 100;
    float powerShift = 100;  // boost reserve, 0…100
    bool shift = false;
    float speed = 0;  // 2.7 × body speed in m/s
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0;
    float accelFwd = 0;
    float accelBack = 0;
    float steerAmount = 0;

    // Internal state, public for the companions and tests.
    std::vector<Ref<GameObject>> Particle = std::vector<Ref<GameObject>>(4);
    Quaternion SteerRotation = Quaternion::identity;
    float MotorRotation = 0;
    float slip = 0;
    float accel = 0;  // -1…1
    bool shifmotor = false;
    float flipRotate = 0;
    std::vector<float> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                       1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                       0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250;
    double shiftDelay = 0;  // seconds since the scene was loaded
    float Pitch = 0;
    float PitchDelay = 0;
    float shiftTime = 0;
    float wantedRPM = 0;
    float w_rotate = 0;
    Ref<Rigidbody> myRigidbody;
    bool shifting = false;
    float Wheelie = 0;
    Quaternion deltaRotation1 = Quaternion::identity;
    Quaternion deltaRotation2 = Quaternion::identity;
    std::vector<WheelComponent> wheels;  // 0 front, 1 rear

    // The suffix of the wheel physics objects' names, after the visible wheel's name.
    static constexpr const char* kWheelColliderSuffix = "_WheelCollider";

private:
    [[nodiscard]] WheelComponent SetWheelComponent(Transform& wheel, Transform& axle, bool drive,
                                                   float maxSteer);
    // Everything the steps read is there; warns once when it is not.
    [[nodiscard]] bool Usable();
    // The rider gives input (or the bike has crashed): it may not sleep.
    [[nodiscard]] bool Ridden() const;
    // Counts the steps the bike stands unridden and puts its body to sleep after kStepsToSleep.
    void SleepWhenStanding(Rigidbody& body);
    void ReadInput();
    void BrakeLights();
    void Gearbox();
    void WheelLoop(double dt);
    void Boost(double dt);
    void Suspension(std::size_t index, WheelComponent& w, double dt);
    void WheelEffects(std::size_t index, const WheelComponent& w, const WheelHit& hit, double dt);
    void BoostSound(bool boosting, double dt);
    void MotorAndTorque();
    void MotorSounds();
    void PlayGearSound();

    // What the wheel loop gathered of the driven wheels for the motor.
    double wheelSum_ = 0;
    int wheelCount_ = 0;
    bool warnedUnusable_ = false;
    int standingSteps_ = 0;
    Ref<AudioSource> wheelSounds_[2];  // the sound of each wheel's effect, by wheel
};

}  // namespace hl
