// The motorbike's physics step runs in FixedUpdate, which the engine calls right before the wheels
// and bodies of the same fixed step: torque, brake and steering written here move the bike in
// that step, while ground hits and wheel speeds read here are those the previous step left.
#include "vehicles/BikeControl_MSK.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/kits/car/WheelSkidmarks.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// Simulates a motorbike on two wheel colliders that Awake creates beside the visible wheels. Each
// physics step turns input into throttle, steering and brake, picks a gear, works through both
// wheels, and from their speed derives motor speed, drive torque and engine sound. The steps hand
// values on through members such as accel, wantedRPM, curTorque and wheelSum_, so their order
// matters. Update adds the per-frame part: it cancels the body's roll and shows lean and wheelie
// on MainBody instead. Both entry points stop at Usable(), which is what lets the steps behind it
// dereference wheels and index gears unchecked. A bike that has stood long enough is put to sleep
// and wakes on input.
constexpr std::size_t kFront = 0;
// Awake adds the front wheel first and the rear second; every use of these indices relies on that
// order.
constexpr std::size_t kRear = 1;
// The controller's speed unit: this many per metre per second.
constexpr double kSpeedPerMetrePerSecond = 2.7;
// Brake torque on a wheel while the throttle is at 0, so that a bike left alone rolls to a stop.
constexpr double kRollingBrakeTorque = 3000;
constexpr double kLimitBrakeTorque = 2000;
constexpr double kAirborneForce = 10000;
// Above this motorRPM falls to kRevDrop, so a motor held at its limit swings between 5200 and
// 5500.
constexpr double kRevLimit = 5500;
constexpr double kRevDrop = 5200;
constexpr double kBrakeLightOn = 8;
// Below these (controller speed units, rad/s) a bike stands.
constexpr double kStandingSpeed = 0.05;
constexpr double kStandingTurn = 0.02;

// Starts a sound that is not sounding. A source without a clip cannot play, so it is left alone
// rather than asked every step.
void StartIfSilent(AudioSource& sound) {
    if (!sound.isPlaying() && sound.clip) sound.Play();
}

}  // namespace

void BikeControl_MSK::Awake() {
    // An automatic gearbox has no way out of neutral: its shifts change just the gear number, and
    // the flag would keep the torque at 0.
    if (bikeSetting.automaticGear) NeutralGear = false;
    myRigidbody = GetComponent<Rigidbody>();
    if (Transform* handlebar = bikeSetting.bikeSteer.get()) {
        // The handlebar's rest pose. Update multiplies the steering onto it, so steering does not
        // pile up from frame to frame.
        SteerRotation = handlebar->localRotation();
    } else {
        Engine::current().trace().Warning("BikeControl_MSK on " + gameObject().path() +
                                          ": bikeSetting.bikeSteer is not set");
    }

    ConnectWheel& connect = bikeWheels.wheels;
    if (!connect.wheelFront || !connect.wheelBack || !connect.AxleFront || !connect.AxleBack) {
        Engine::current().trace().Warning(
            "BikeControl_MSK on " + gameObject().path() +
            ": bikeWheels.wheels needs wheelFront, wheelBack, AxleFront and AxleBack; the bike "
            "does not ride");
        // The wheel list stays empty, so Usable() fails from now on; the flag keeps it from
        // warning a second time.
        warnedUnusable_ = true;
        return;
    }
    wheels.clear();
    // The front wheel steers and does not drive; the rear one drives and has a steering limit of
    // 0.
    wheels.push_back(SetWheelComponent(*connect.wheelFront, *connect.AxleFront, false,
                                       bikeSetting.maxSteerAngle));
    wheels.push_back(SetWheelComponent(*connect.wheelBack, *connect.AxleBack, true, 0));

    for (WheelComponent& w : wheels) {
        // Moves both colliders onto the bike's centre plane, so that a wheel model placed slightly
        // to one side does not make the bike pull that way.
        Transform& t = w.collider->transform();
        const Vector3 local = t.localPosition();
        t.SetLocalPosition({0, local.y, local.z});
    }

    const WheelSetting& setting = bikeWheels.setting;
    for (WheelComponent& w : wheels) {
        WheelCollider& c = *w.collider;
        // Suspension() uses the same Distance as the axle's travel, so the visible wheel and the
        // collider share one range.
        c.suspensionDistance = setting.Distance;
        c.suspensionSpring.spring = bikeSetting.springs;
        c.suspensionSpring.damper = bikeSetting.dampers;
        c.radius = setting.Radius;
        c.mass = setting.Weight;
        c.forwardFriction.asymptoteValue = 0.5;
        c.forwardFriction.extremumSlip = 0.4;
        c.forwardFriction.asymptoteSlip = 0.8;
        // For the rear wheel this is a starting value: WheelLoop divides it by slip in each step.
        c.forwardFriction.stiffness = bikeSetting.stiffness;
        c.sidewaysFriction.asymptoteValue = 0.75;
        c.sidewaysFriction.extremumSlip = 0.2;
        c.sidewaysFriction.asymptoteSlip = 0.5;
        c.sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
}

// Puts the collider on an object of its own under the bike instead of on the wheel model.
// WheelLoop spins the model and Suspension moves its axle, and a collider attached there would be
// carried along.
WheelComponent BikeControl_MSK::SetWheelComponent(Transform& wheel, Transform& axle, bool drive,
                                                  float maxSteer) {
    GameObject& holder = gameObject().scene()->CreateObject(
        wheel.gameObject().name() + kWheelColliderSuffix, &gameObject());
    holder.transform().SetPosition(wheel.position());
    holder.transform().SetEulerAngles(transform().eulerAngles());
    WheelComponent w;
    w.wheel = &wheel;
    w.axle = &axle;
    w.pos_y = static_cast<float>(holder.transform().localPosition().y);
    w.collider = &holder.AddComponent<WheelCollider>();
    w.maxSteer = maxSteer;
    w.drive = drive;
    // The axle's rest position, the middle of the range Suspension() allows.
    w.startPos = axle.localPosition();
    w.rotation = 0;
    return w;
}

bool BikeControl_MSK::Usable() {
    // Two gears are the least that work: index 0 is reverse and 1 is first. The table and its step
    // are checked because MotorAndTorque divides by the step and indexes the table's last band.
    const bool usable = myRigidbody && wheels.size() == 2 && wheels[kFront].collider &&
                        wheels[kRear].collider && wheels[kFront].wheel && wheels[kRear].wheel &&
                        wheels[kFront].axle && wheels[kRear].axle &&
                        bikeSetting.gears.size() >= 2 && currentGear >= 0 &&
                        static_cast<std::size_t>(currentGear) < bikeSetting.gears.size() &&
                        !efficiencyTable.empty() && efficiencyTableStep > 0;
    if (!usable)
        WarnOnce(warnedUnusable_, [&] {
            return "BikeControl_MSK on " + gameObject().path() +
                   ": it needs a Rigidbody, both wheels and axles, at least two gears with "
                   "currentGear among them and an efficiency table; the bike does not ride";
        });
    return usable;
}

// ---- Gear changes --------------------------------------------------------------------------

void BikeControl_MSK::ShiftUp() {
    const double now = Time::timeSinceLevelLoad();
    const auto gearCount = static_cast<long long>(bikeSetting.gears.size());
    // The last gear is the highest index: with six gears, shifting up ends at 5.
    if (now < shiftDelay || currentGear >= gearCount - 1) return;
    PlayGearSound();
    // A manual gearbox has two states at gear 0. Going up from reverse first sets the neutral
    // flag, and the next shift enters first gear and clears it.
    if (bikeSetting.automaticGear || currentGear != 0) {
        currentGear += 1;
    } else if (NeutralGear) {
        currentGear = 1;
        NeutralGear = false;
    } else {
        NeutralGear = true;
    }
    // Shifting up blocks the next shift in either direction for a second, shifting down for just a
    // tenth, so several gears can be dropped quickly.
    shiftDelay = now + 1;
    // MotorSounds runs this down by 0.1 per step, so the high engine layer is held back for 10
    // steps, and for 20 after shifting down.
    shiftTime = 1;
    if (Rigidbody* body = myRigidbody.get()) body->WakeUp();
}

void BikeControl_MSK::ShiftDown() {
    const double now = Time::timeSinceLevelLoad();
    // Gear 0 is the bottom, except in neutral, from where one more shift down reaches reverse.
    if (now < shiftDelay || (currentGear <= 0 && !NeutralGear)) return;
    PlayGearSound();
    // An automatic gearbox, and a manual one above first gear, shift down alike.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (bikeSetting.automaticGear) {
        currentGear -= 1;
    } else if (currentGear == 0) {
        NeutralGear = false;
    } else if (currentGear == 1) {
        if (!NeutralGear) {
            currentGear = 0;
            NeutralGear = true;
        }
    } else {
        currentGear -= 1;
    }
    shiftTime = 2;
    shiftDelay = now + 0.1;
    if (Rigidbody* body = myRigidbody.get()) body->WakeUp();
}

void BikeControl_MSK::PlayGearSound() {
    if (AudioSource* sound = bikeSounds.switchGear.get()) sound->Play();
}

// ---- Physics step ----------------------------------------------------------------------------

bool BikeControl_MSK::Ridden() const {
    // A crashed bike counts as ridden, which keeps it awake while it tumbles. The inputs below
    // must match those ReadInput uses: one left out here could not wake a sleeping bike.
    if (crash) return true;
    if (!activeControl) return false;
    if (!bikeSetting.automaticGear &&
        (Input::GetKeyDown("page up") || Input::GetKeyDown("page down")))
        return true;
    if (controlMode == ControlMode_MSK::touch)
        return accelFwd != 0 || accelBack != 0 || steerAmount != 0 || brake || shift;
    return Input::GetAxis("Horizontal") != 0 || Input::GetAxis("Vertical") != 0 ||
           Input::GetButton("Jump") || Input::GetKey("left shift") || Input::GetKey("right shift");
}

void BikeControl_MSK::SleepWhenStanding(Rigidbody& body) {
    // A kinematic body counts as resting whether or not its wheels touch.
    const bool onWheels = body.isKinematic || (wheels[kFront].collider->isGrounded() &&
                                               wheels[kRear].collider->isGrounded());
    // Every filter of the steps has settled: what sleep holds is what the steps would keep.
    // The input is read last: a bike on the move is told from its speed alone.
    const bool standing = onWheels && speed < kStandingSpeed &&
                          body.angularVelocity.magnitude() < kStandingTurn && steer == 0 &&
                          accel == 0 && std::abs(wantedRPM) < 1 && std::abs(motorRPM) < 1 &&
                          Wheelie == 0 && !shifting && powerShift == 100 &&
                          std::abs(slip - 1) < 0.01f && shiftTime == 0 && !Ridden();
    // The steps have to follow one another: a single one that fails the test starts the count
    // again.
    standingSteps_ = standing ? standingSteps_ + 1 : 0;
    if (standingSteps_ < kStepsToSleep) return;
    standingSteps_ = 0;
    body.Sleep();
}

void BikeControl_MSK::FixedUpdate() {
    if (!Usable()) return;
    const double dt = Time::fixedDeltaTime();
    Rigidbody& body = *myRigidbody;
    if (body.IsSleeping()) {
        if (!Ridden()) return;
        body.WakeUp();
    }

    // 10 metres per second give 27. All speed limits in this class are in this unit.
    speed = static_cast<float>(kSpeedPerMetrePerSecond * body.velocity.magnitude());
    if (crash) {
        body.constraints = kFreezeNone;
        body.SetCenterOfMass(Vector3::zero);
    } else {
        // The engine's constraints are about world axes; the roll cancel of each frame keeps
        // the bike's forward axis the one that matters.
        body.constraints = kFreezeRotationZ;
        // Set anew in each step because Suspension() moves the centre of mass while the bike is in
        // the air.
        body.SetCenterOfMass(bikeSetting.shiftCentre);
    }
    // BrakeLights comes before Gearbox, which may flip the sign of accel in reverse, so the lights
    // follow what the rider pressed. WheelLoop then chooses curTorque and the wheel sum that
    // MotorAndTorque needs.
    ReadInput();
    BrakeLights();
    Gearbox();
    WheelLoop(dt);
    MotorAndTorque();
    MotorSounds();
    SleepWhenStanding(body);
}

void BikeControl_MSK::ReadInput() {
    if (!activeControl) {
        accel = 0;
        steer = 0;
        shift = false;
        brake = false;
        return;
    }
    if (controlMode == ControlMode_MSK::touch) {
        // Brake and shift are not touched here, since the touch buttons write them directly.
        // Steering moves 0.07 per step, so full lock from the centre takes 15 steps.
        accel = accelFwd != 0 ? accelFwd : accelBack;
        steer = static_cast<float>(Mathf::MoveTowards(steer, steerAmount, 0.07));
        return;
    }
    accel = 0;
    shift = false;
    brake = false;
    if (crash) {
        steer = 0;
        return;
    }
    steer = static_cast<float>(Mathf::MoveTowards(steer, Input::GetAxis("Horizontal"), 0.1));
    accel = static_cast<float>(Input::GetAxis("Vertical"));
    brake = Input::GetButton("Jump");
    shift = Input::GetKey("left shift") || Input::GetKey("right shift");
}

void BikeControl_MSK::BrakeLights() {
    // The lights also burn while the bike stands. A tenth of the gap closes in each step: from 0
    // the intensity goes to 0.8, then 1.52.
    const double target = accel < 0 || speed < 1 ? kBrakeLightOn : 0;
    for (const Ref<Light>& light : bikeLights.brakeLights)
        if (Light* l = light.get()) l->SetIntensity(Mathf::Lerp(l->intensity(), target, 0.1));
}

void BikeControl_MSK::Gearbox() {
    if (bikeSetting.automaticGear) {
        // In first gear pulling back means braking until the bike has almost stopped, and just
        // then selects reverse. Without the speed test the gearbox would go into reverse at full
        // speed.
        if (currentGear == 1 && accel < 0) {
            if (speed < 1) ShiftDown();
        } else if (currentGear == 0 && accel > 0) {
            if (speed < 5) ShiftUp();
        } else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
            ShiftUp();
        } else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) {
            ShiftDown();
        }
    }
    // Backward becomes true once the bike has come to a stop and survives just in gear 0, so a
    // bike still rolling forward keeps braking.
    if (speed < 1) Backward = true;
    if (currentGear != 0) {
        Backward = false;
    } else if (Backward && speed < bikeSetting.gears[0] * -10) {
        // Pulling back in reverse must count as throttle, because WheelLoop takes a negative accel
        // as braking. With gears[0] at −3 this holds below a speed of 30; above it accel keeps its
        // sign and the bike brakes.
        accel = -accel;
    }
    // Smooths the throttle: full throttle from rest gives 550, then 1045, and approaches 5500.
    wantedRPM = accel * 5500 * 0.1f + wantedRPM * 0.9f;
}

void BikeControl_MSK::WheelLoop(double dt) {
    double sum = 0;
    int count = 0;
    const float idle = bikeSetting.idleRPM;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelComponent& w = wheels[i];
        WheelCollider& c = *w.collider;

        if (w.drive) {
            // In neutral the motor revs with the throttle alone, whatever the wheel does.
            if (NeutralGear)
                sum += idle * 2 * accel;
            else if (brake && currentGear <= 1)
                sum += accel * idle;
            else
                sum += c.rpm();
            ++count;
        }

        // A crash swaps the wheel collider for the wheel model's ordinary one, so that the fallen
        // bike's wheels hit the ground as solid parts.
        c.SetEnabled(!crash);
        if (auto* plain = w.wheel->gameObject().GetComponent<Collider>()) plain->SetEnabled(crash);

        if (brake || accel < 0) {
            // The hand brake alone acts on the rear wheel; pulling back brakes both.
            const bool handBrakeOnFront = accel >= 0 && i == kFront;
            if (!handBrakeOnFront) {
                // Throttle against the hand brake moves slip toward slipBrake, which changes the
                // rear grip; otherwise slip returns to 1, more slowly while the bike moves.
                if (brake && accel > 0)
                    slip =
                        static_cast<float>(Mathf::Lerp(slip, bikeSetting.slipBrake, accel * 0.01));
                else
                    slip = static_cast<float>(Mathf::Lerp(slip, 1, speed > 1 ? 0.002 : 0.02));
                wantedRPM = 0;
                c.brakeTorque = bikeSetting.brakePower;
                // Sets the visible wheel back to the angle stored while it last rolled freely, so
                // a braked wheel looks locked. Both wheels share w_rotate.
                w.rotation = w_rotate;
            }
        } else {
            c.brakeTorque = accel == 0 ? kRollingBrakeTorque : 0;
            slip = static_cast<float>(Mathf::Lerp(slip, 1, 0.02));
            w_rotate = w.rotation;
        }

        // A divisor of 0 (a slipBrake of 0 in the scene) would make the grip infinite, which the
        // wheel reads as none; the grip is then left as it was.
        if (i == kRear && slip > 0) {
            // A slip of 1 gives the configured grip; a stiffness of 2 at a slip of 1.25 gives 1.6.
            c.forwardFriction.stiffness = bikeSetting.stiffness / slip;
            c.sidewaysFriction.stiffness = bikeSetting.stiffness / slip;
        }

        // Called once per wheel, so twice per step. The charge therefore drains at 20 per second
        // and refills at 10: a full one lasts 5 seconds and takes 10 to return.
        Boost(dt);

        // Turns per minute become degrees: 600 rpm over a step of 0.02 seconds turn the wheel by
        // 72.
        w.rotation = static_cast<float>(Mathf::Repeat(w.rotation + dt * c.rpm() * 360 / 60, 360));
        w.wheel->SetLocalRotation(Quaternion::Euler(w.rotation, 0, 0));

        Suspension(i, w, dt);
    }
    wheelSum_ = sum;
    wheelCount_ = count;
}

void BikeControl_MSK::Boost(double dt) {
    if (shift && currentGear >= 2 && speed > 50 && shifmotor) {
        shifting = true;
        // An emptied boost is locked until the charge has climbed past 20 again. Without this,
        // holding the key would flick it on and off around 0.
        if (powerShift == 0) shifmotor = false;
        powerShift = static_cast<float>(Mathf::MoveTowards(powerShift, 0, dt * 10));
        BoostSound(true, dt);
        curTorque = powerShift > 0 ? bikeSetting.shiftPower : bikeSetting.bikePower;
    } else {
        shifting = false;
        if (powerShift > 20) shifmotor = true;
        BoostSound(false, dt);
        powerShift = static_cast<float>(Mathf::MoveTowards(powerShift, 100, dt * 5));
        curTorque = bikeSetting.bikePower;
    }
}

void BikeControl_MSK::BoostSound(bool boosting, double dt) {
    AudioSource* nitro = bikeSounds.nitro.get();
    if (!nitro) return;
    if (boosting) {
        nitro->SetVolume(Mathf::Lerp(nitro->volume, 1, dt * 10));
        StartIfSilent(*nitro);
    } else {
        nitro->SetVolume(Mathf::MoveTowards(nitro->volume, 0, 2 * dt));
        // The source is stopped after the fade has reached silence, so the sound does not break
        // off.
        if (nitro->volume == 0 && nitro->isPlaying()) nitro->Stop();
    }
}

void BikeControl_MSK::Suspension(std::size_t index, WheelComponent& w, double dt) {
    WheelCollider& c = *w.collider;
    Transform& axle = *w.axle;
    const Vector3 local = axle.localPosition();
    const double travel = bikeWheels.setting.Distance;
    WheelHit hit;
    const bool touching = c.GetGroundHit(hit);
    // During a wheelie the front wheel is treated as off the ground even if its collider touches,
    // so its axle hangs down.
    const bool onGround = touching && (index == kRear || Wheelie == 0);
    auto* skidmarks = c.gameObject().GetComponent<WheelSkidmarks>();
    // In the air the axle hangs at the lower end of its travel.
    double y = w.startPos.y - travel;
    if (onGround) {
        if (bikeParticles.brakeParticlePrefab) WheelEffects(index, w, hit, dt);
        const double d = Vector3::Dot(w.wheel->position() - hit.point, transform().up());
        // d is the wheel centre's height above the contact point. With a radius of 0.35 and d at
        // 0.30 the axle rises by 0.05, which sets the tyre on the ground. Distance must not be
        // negative, or the clamp's bounds would be reversed.
        y = std::clamp(local.y - (d - c.radius), w.startPos.y - travel, w.startPos.y + travel);
        // Strong drag steadies a ridden bike, while a crashed one turns freely.
        myRigidbody->angularDrag = crash ? 0 : 10;
        // Each wheel overwrites this, and the rear one comes last, so after the step it tells
        // whether the rear wheel touches.
        grounded = true;
        if (skidmarks) skidmarks->SetEnabled(true);
    } else {
        grounded = false;
        if (skidmarks) skidmarks->SetEnabled(false);
        // Reached once for each wheel, so a bike wholly in the air is pushed down with twice
        // kAirborneForce per step. The moved centre of mass lasts until FixedUpdate sets it again.
        if (!wheels[kFront].collider->isGrounded() && !wheels[kRear].collider->isGrounded()) {
            myRigidbody->SetCenterOfMass({0, 0.2, 0});
            myRigidbody->angularDrag = 1;
            myRigidbody->AddForce({0, -kAirborneForce, 0});
        }
    }
    axle.SetLocalPosition({local.x, y, local.z});
}

void BikeControl_MSK::WheelEffects(std::size_t index, const WheelComponent& w, const WheelHit& hit,
                                   double dt) {
    // Both arrays hold one entry per wheel; an index beyond either gets no effect.
    if (index >= Particle.size() || index >= std::size(wheelSounds_)) return;
    Ref<GameObject>& slot = Particle[index];
    // The effect is created at the wheel's first ground contact and reused from then on.
    if (!slot) {
        const Vector3 at = w.wheel->position();
        const Quaternion none = Quaternion::identity;
        GameObject& copy = Engine::current().Instantiate(*bikeParticles.brakeParticlePrefab,
                                                         &gameObject(), &at, &none);
        copy.SetName("WheelParticle");
        wheelSounds_[index] = &copy.AddComponent<AudioSource>();
        slot = &copy;
    }
    // The source added at creation is the effect's last one; a template may bring its own. It is
    // kept from then on; an effect placed by other code is asked for its last one.
    AudioSource* kept = wheelSounds_[index].get();
    if (!kept || &kept->gameObject() != slot.get()) {
        const std::vector<AudioSource*> sources = slot->GetComponents<AudioSource>();
        if (sources.empty()) return;
        wheelSounds_[index] = kept = sources.back();
    }
    AudioSource& sound = *kept;

    const double slide = std::abs(hit.sidewaysSlip);
    const Collider* under = hit.collider.get();
    bool e = false;
    if (under) {
        for (const HitGround& ground : bikeSetting.hitGround) {
            // A surface whose tag is not listed leaves e false and the clip as it was. The ground
            // clip waits until the source is silent, while braking or sliding changes the clip at
            // once.
            if (under->tag() != ground.tag) continue;
            e = ground.grounded;
            if ((brake || slide > 0.5) && speed > 1)
                sound.SetClip(ground.brakeSound);
            else if (sound.clip != ground.groundSound && !sound.isPlaying())
                sound.SetClip(ground.groundSound);
        }
    }

    if (e && speed > 5 && !brake) {
        sound.SetVolume(0.5);
        StartIfSilent(sound);
    } else if (speed > 1 && (brake || slide > 0.6)) {
        // The front wheel sounds just while the rider pulls back, since the hand brake does not
        // act on it.
        if (accel < 0 || index == kRear) {
            StartIfSilent(sound);
            // The skid grows with speed: half volume at 30, full from 60 on.
            sound.SetVolume(Mathf::Clamp(speed / 60.0, 0, 1));
        }
    } else {
        sound.SetVolume(Mathf::Lerp(sound.volume, 0, dt * 10));
    }
}

void BikeControl_MSK::MotorAndTorque() {
    // One driven wheel gives the sum itself, and a count of 0 causes no division.
    const double average = wheelCount_ >= 2 ? wheelSum_ / wheelCount_ : wheelSum_;
    const auto gear = static_cast<std::size_t>(currentGear);
    const double ratio = bikeSetting.gears[gear];
    // The absolute value keeps motor speed positive in a reverse gear with a negative ratio. A
    // wheel at 400 rpm with a ratio of 9 asks for 3600, and from 0 the first step reaches 180.
    motorRPM = static_cast<float>(motorRPM * 0.95 + std::abs(average * ratio) * 0.05);
    if (motorRPM > kRevLimit) motorRPM = static_cast<float>(kRevDrop);

    // Picks the efficiency band: 3120 rpm with a step of 250 give band 12. Speeds beyond the table
    // use its last entry.
    const double bandValue = std::trunc(motorRPM / efficiencyTableStep);
    const double lastBand = static_cast<double>(efficiencyTable.size() - 1);
    const auto band = static_cast<std::size_t>(std::clamp(bandValue, 0.0, lastBand));
    const double torque = curTorque * ratio * efficiencyTable[band];

    for (WheelComponent& w : wheels) {
        WheelCollider& c = *w.collider;
        if (w.drive) {
            // wantedRPM acts as a ceiling for the wheel's own speed: a wheel already turning
            // faster gets no drive.
            if (std::abs(c.rpm()) > std::abs(wantedRPM) || brake || accel == 0 || NeutralGear) {
                c.motorTorque = 0;
            } else if ((speed < bikeSetting.LimitForwardSpeed && currentGear > 0) ||
                       (speed < bikeSetting.LimitBackwardSpeed && currentGear == 0)) {
                // Torque builds up over the steps; under a steady value it approaches ten times
                // that value. Each cut to 0 starts the build-up afresh.
                c.motorTorque = torque + 0.9 * c.motorTorque;
            } else {
                c.motorTorque = 0;
                // Replaces the brake torque WheelLoop wrote earlier in this step, so the order of
                // the two matters.
                c.brakeTorque = kLimitBrakeTorque;
            }
        }
        // Steering narrows with speed. With a maxSteerAngle of 30, full steer turns the front
        // wheel 30 degrees up to a speed of 30, but just 3 degrees at 300.
        const double limit =
            Mathf::Clamp(speed / bikeSetting.maxSteerAngle, 1, bikeSetting.maxSteerAngle);
        // A maxSteerAngle of 0 or less leaves no limit to divide by: the wheel then goes straight.
        c.steerAngle = limit > 0 ? steer * (w.maxSteer / limit) : 0;
    }
}

void BikeControl_MSK::MotorSounds() {
    const BikeSetting& s = bikeSetting;
    // Idle speed gives a pitch of 1.2 and the shift-up speed 2.2.
    Pitch = static_cast<float>(
        Mathf::Clamp((motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2, 1, 10));
    shiftTime = static_cast<float>(Mathf::MoveTowards(shiftTime, 0, 0.1));
    AudioSource* idle = bikeSounds.IdleEngine.get();
    AudioSource* low = bikeSounds.LowEngine.get();
    AudioSource* high = bikeSounds.HighEngine.get();
    // The layers sound all the while the motor runs; only their mix follows it.
    for (AudioSource* layer : {idle, low, high})
        if (layer) StartIfSilent(*layer);
    auto fade = [](AudioSource* sound, double to, double t) {
        if (sound) sound->SetVolume(Mathf::Lerp(sound->volume, to, t));
    };
    // The clamp yields exactly 1 when the motor is well below idle. That case and gear 0 use a
    // fixed mix and leave pitch and PitchDelay alone.
    if (Pitch == 1 || currentGear == 0) {
        fade(idle, 1, 0.1);
        fade(low, 0.5, 0.1);
        fade(high, 0, 0.1);
        return;
    }
    fade(idle, 1.8 - Pitch, 0.1);
    // Rising pitch or open throttle brings in the high layer; falling pitch or a recent shift
    // brings back the low one.
    if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
        fade(low, 0, 0.2);
        fade(high, 1, 0.2);
    } else {
        fade(low, 1, 0.2);
        fade(high, 0, 0.2);
    }
    if (high) high->SetPitch(Pitch);
    if (low) low->SetPitch(Pitch);
    // Stored last, so that the next step compares with this step's pitch.
    PitchDelay = Pitch;
}

void BikeControl_MSK::OnDisable() {
    // Nothing else here stops these layers, so they would sound on after the bike is switched off.
    // MotorSounds starts them again in the next step it runs.
    for (AudioSource* layer :
         {bikeSounds.IdleEngine.get(), bikeSounds.LowEngine.get(), bikeSounds.HighEngine.get()})
        if (layer && layer->isPlaying()) layer->Stop();
}

// ---- Per frame --------------------------------------------------------------------------------

void BikeControl_MSK::Update() {
    if (!Usable()) return;
    if (myRigidbody->IsSleeping()) {
        // A gear key pressed on a sleeping bike is read here, in the frame of the press.
        if (!Ridden()) return;
        myRigidbody->WakeUp();
    }
    const double dt = Time::deltaTime();
    const BikeSetting& s = bikeSetting;

    if (activeControl && !s.automaticGear) {
        if (Input::GetKeyDown("page up")) ShiftUp();
        if (Input::GetKeyDown("page down")) ShiftDown();
    }

    // The lean runs against the steering and grows with speed. Full steer with a maxSteerAngle of
    // 30 settles at −30; a maxTurn of 1.5 at speed 50 makes that a lean of −22.5 degrees.
    steer2 = static_cast<float>(Mathf::LerpAngle(steer2, -(steer * s.maxSteerAngle), dt * 10));
    MotorRotation = static_cast<float>(Mathf::LerpAngle(
        MotorRotation, steer2 * s.maxTurn * Mathf::Clamp(speed / 100.0, 0, 1), dt * 5));

    if (Transform* handlebar = s.bikeSteer.get())
        handlebar->SetLocalRotation(SteerRotation *
                                    Quaternion::Euler(0, wheels[kFront].collider->steerAngle, 0));

    Transform* mainBody = s.MainBody.get();
    if (crash) {
        if (mainBody) mainBody->SetLocalRotation(Quaternion::identity);
        Wheelie = 0;
        // Leaving here skips the roll correction, so a crashed bike can lie on its side.
        return;
    }

    const Transform& own = transform();
    const double z = own.localEulerAngles().z;
    // At the root of the scene the bike's own roll is its roll in the world.
    const double worldZ = own.parent() ? own.eulerAngles().z : z;
    // A bike rolled past 90 degrees is levelled to exactly upside down instead of being flipped: a
    // roll of 170 is corrected by 10.
    flipRotate = worldZ > 90 && worldZ < 270 ? 180 : 0;

    Wheelie = static_cast<float>(Mathf::Clamp(Wheelie, 0, s.maxWheelie));
    // Boost sets shifting at speeds above 50, so the divisor is greater than 1. The faster the
    // bike, the more slowly the front rises.
    if (shifting)
        Wheelie = static_cast<float>(Wheelie + s.speedWheelie * dt / (speed / 50.0));
    else
        Wheelie = static_cast<float>(Mathf::MoveTowards(Wheelie, 0, s.speedWheelie * 2 * dt * 1.3));

    // MainBody gets the roll correction too, because the body's own move is still pending in this
    // frame.
    deltaRotation1 = Quaternion::Euler(-Wheelie, 0, MotorRotation + (flipRotate - z));
    deltaRotation2 = Quaternion::Euler(0, 0, flipRotate - z);
    // The body receives the correction without the lean, so the wheel colliders stay upright while
    // MainBody leans.
    myRigidbody->MoveRotation(myRigidbody->rotation() * deltaRotation2);
    if (mainBody) mainBody->SetLocalRotation(deltaRotation1);
}

// ---- Collisions and debug shapes ----------------------------------------------------------------

void BikeControl_MSK::OnCollisionEnter(const Collision& /*collision*/) {
    if (AudioSource* sound = bikeSounds.lowCrash.get()) sound->Play();
}

void BikeControl_MSK::DrawGizmos(GizmoSink& sink) const {
    // The shapes are drawn while the game is not running.
    if (!bikeSetting.showNormalGizmos || sink.gameRunning) return;
    GizmoShape frame;
    frame.color = Color{1, 0, 0, 0.5};
    frame.position = transform().position();
    frame.rotation = transform().rotation();
    frame.scale = Vector3::one;

    GizmoShape box = frame;
    box.kind = GizmoShape::Kind::SolidBox;
    // The box is centred 0.625 above the origin and is 1 high, so it spans 0.125 to 1.125.
    box.center = Vector3::up / 1.6;
    box.size = {0.5, 1, 2.5};
    sink.shapes.push_back(box);

    GizmoShape sphere = frame;
    sphere.kind = GizmoShape::Kind::SolidSphere;
    // Marks the centre of mass that FixedUpdate gives a bike that has not crashed.
    sphere.center = bikeSetting.shiftCentre;
    sphere.radius = 0.2;
    sink.shapes.push_back(sphere);
}

HL_REFLECT(BikeControl_MSK, Component) {
    HL_FIELDS(controlMode, activeControl, bikeWheels, bikeLights, bikeSounds, bikeParticles,
              bikeSetting, grounded, crash, steer, brake, Backward, steer2, curTorque, powerShift,
              shift, speed, currentGear, NeutralGear, motorRPM, accelFwd, accelBack, steerAmount);
    HL_METHODS(ShiftUp, ShiftDown);
}

}  // namespace hl
