// The motorbike controller on a ground box: gearbox rules and delays, the rev limiter, speed
// limits, airborne and wheelie handling, input modes, the sounds and lights, debug shapes, scene
// data, and a ride on the wheel physics that accelerates, shifts, holds its limit, leans and
// slides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/al/AlMixer.h"
#include "platform/audio/al/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/data/SceneFile.h"
#include "platform/kits/car/WheelSkidmarks.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsTest.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "support/SceneFixtures.h"
#include "support/sound/SoundMeasure.h"
#include "vehicles/BikeControl_MSK.h"
#include "vehicles/GizmoObject_MSK.h"

namespace hl {
namespace {

// The airborne test divides by this mass to turn the controller's push into an acceleration: 2 ×
// 10000 N / 250 kg = 80 m/s².
constexpr double kBodyMass = 250;
// The controller's speed reads 2.7 for each metre per second of the body, so a speed of 80 is 80 /
// 2.7 = 29.6 m/s.
constexpr double kMetresPerSecondPerSpeed = 1 / 2.7;
// The tiling loop runs from z = -20 while z < 580, so tiles of 20 m make 30 boxes laid end to end.
constexpr double kTile = 20;

// Tests fill this with designated initialisers, which C++ accepts only in the order of
// declaration: a new or moved field must keep that order at the call sites.
struct BikeOptions {
    bool automatic = true;
    // Without the effect template the controller has nothing to create its tyre effects from, and
    // its Particle slots stay empty.
    bool particles = true;
    bool active = true;
    ControlMode_MSK mode = ControlMode_MSK::touch;
    // At 0.7 the wheel centres start at 0.7 - 0.3 = 0.4 m, and 0.2 m of suspension travel with a
    // 0.3 m radius reaches the ground at y = 0. Tests that pass 20 or 30 start far out of reach of
    // the ground.
    double height = 0.7;
    // The tag is matched against the hitGround entries. MakeBike registers just "street", so
    // another tag gives a surface the bike has no sounds for.
    std::string groundTag = "street";
    // Ends up as the mass of the wheel colliders, which decides how fast the wheels spin up under
    // torque.
    float wheelWeight = 1000;
};

// Builds a complete bike in code and keeps pointers to the parts the tests read. A test sets the
// controller's public fields, advances the physics by a number of steps and checks fields,
// colliders, lights and sound sources. Where a test loops over cases it resets the scene and calls
// MakeBike again, which also renews the pointers below.
class BikeControlTest : public PhysicsTest {
protected:
    // A bike of 250 kg on two wheels 1.4 m apart over 600 m of ground whose top is y = 0.
    BikeControl_MSK& MakeBike(const BikeOptions& o = {}) {
        // Tiles rather than one long box: a ray against a box hundreds of metres long comes back
        // centimetres off, and the suspension would ride those errors as bumps.
        for (double z = -20; z < 580; z += kTile) {
            // The box is 1 m high and centred at y = -0.5, which puts its top at y = 0. Its centre
            // in z is half a tile past the tile's start, so neighbours meet without a gap.
            GameObject& ground = At("Ground", {0, -0.5, z + kTile / 2});
            Box(ground, {30, 1, kTile});
            ground.SetTag(o.groundTag);
        }

        GameObject& bike = At("Bike", {0, o.height, 0});
        // The bike stays inactive while it is wired up. The controller builds its wheels from
        // these references when the object becomes active, so whatever set-up reads has to be
        // assigned before SetActive(true) below.
        bike.SetActive(false);
        Box(bike, {0.4, 0.4, 1.6});
        body = &Body(bike);
        body->mass = kBodyMass;
        bike_ = &bike.AddComponent<BikeControl_MSK>();
        BikeControl_MSK& b = *bike_;
        b.controlMode = o.mode;
        b.activeControl = o.active;
        b.bikeSetting.automaticGear = o.automatic;
        b.bikeWheels.setting.Weight = o.wheelWeight;
        // The visible model is a child of the physics body. That lets the controller lean it and
        // lift its nose while the body itself stays upright.
        b.bikeSetting.MainBody = &Create("MainBody", &bike).transform();
        b.bikeSetting.bikeSteer = &Create("Handlebar", &bike).transform();
        ConnectWheel& w = b.bikeWheels.wheels;
        // The axles sit at z = 0.7 and z = -0.7, which gives the 1.4 m between the wheels.
        w.AxleFront = &Axle(bike, "AxleFront", 0.7);
        w.AxleBack = &Axle(bike, "AxleBack", -0.7);
        // The visible wheel hangs under its axle, so when the controller moves the axle with the
        // suspension, the wheel follows.
        w.wheelFront = &Create("FrontWheel", &w.AxleFront->gameObject()).transform();
        w.wheelBack = &Create("BackWheel", &w.AxleBack->gameObject()).transform();

        b.bikeSounds.IdleEngine = &Sound(bike, "Idle");
        b.bikeSounds.LowEngine = &Sound(bike, "Low");
        b.bikeSounds.HighEngine = &Sound(bike, "High");
        b.bikeSounds.lowCrash = &Sound(bike, "Crash");
        b.bikeSounds.nitro = &Sound(bike, "Nitro");
        b.bikeSounds.switchGear = &Sound(bike, "Gear");
        light = &Create("BrakeLight", &bike).AddComponent<Light>();
        b.bikeLights.brakeLights.push_back(light);

        rollClip = &engine.assets().AddAudioClip({"Roll", 2});
        skidClip = &engine.assets().AddAudioClip({"Skid", 2});
        // The first clip is the one for braking and the second the one for rolling. The tyre sound
        // tests tell the two states apart by the clip names "Skid" and "Roll".
        b.bikeSetting.hitGround.push_back({"street", true, skidClip, rollClip, Color::black});
        if (o.particles) {
            // The effect is registered as a template, not placed in the scene. Its name is how the
            // tyre sound test finds it again after clearing the prefab field.
            auto effect = std::make_unique<GameObject>("BrakeEffect");
            b.bikeParticles.brakeParticlePrefab =
                &engine.activeScene().AddTemplate(std::move(effect));
        }
        // Set-up runs from here, so the caller gets a bike whose wheels vector is already filled,
        // before any physics step.
        bike.SetActive(true);
        return b;
    }

    Transform& Axle(GameObject& bike, const char* name, double z) {
        GameObject& axle = Create(name, &bike);
        // The height of -0.3 is what the controller records as the wheel's start position, and the
        // suspension tests measure the axle's travel from it.
        axle.transform().SetLocalPosition({0, -0.3, z});
        return axle.transform();
    }
    AudioSource& Sound(GameObject& bike, const std::string& name) {
        auto& source = Create(name, &bike).AddComponent<AudioSource>();
        // The clip carries a name and a length of one second but no samples. That is enough for
        // tests that ask whether a source plays and which clip it holds.
        source.clip = &engine.assets().AddAudioClip({name, 1});
        // A looping source keeps playing until something stops it, so isPlaying() does not turn
        // false just because a second has gone by.
        source.loop = true;
        return source;
    }
    // Set-up puts the front wheel at index 0 and the rear wheel at index 1. With at(), a bike that
    // built no wheels throws here instead of reading past the end.
    WheelCollider& Front() const { return *bike_->wheels.at(0).collider; }
    WheelCollider& Rear() const { return *bike_->wheels.at(1).collider; }
    // Replaces the whole velocity, so falling or sideways motion is lost as well. The next physics
    // step changes the velocity again, so tests that need a given speed call this right before the
    // step they examine.
    void SetSpeed(double speed) { body->velocity = {0, 0, speed * kMetresPerSecondPerSpeed}; }
    // A second after the shift-up delay, which the gearbox counts in scene time.
    void PassShiftUpDelay() { Steps(55); }

    // Null until MakeBike runs. This and the pointers below own nothing and point into the current
    // scene.
    BikeControl_MSK* bike_ = nullptr;
    Rigidbody* body = nullptr;
    Light* light = nullptr;
    const AudioClip* rollClip = nullptr;
    const AudioClip* skidClip = nullptr;
};

// ---- Set-up -------------------------------------------------------------------------------------

TEST_F(BikeControlTest, SetUpBuildsOneTunedWheelPerVisibleWheel) {
    // No step is taken in this test, so the values below are those that set-up alone gives the
    // wheels.
    BikeControl_MSK& b = MakeBike();
    ASSERT_EQ(b.wheels.size(), 2u);
    EXPECT_FALSE(b.NeutralGear) << "the automatic gearbox never uses neutral";
    EXPECT_EQ(b.myRigidbody.get(), body);
    const char* names[] = {"FrontWheel_WheelCollider", "BackWheel_WheelCollider"};
    for (std::size_t i = 0; i < 2; ++i) {
        const WheelComponent& w = b.wheels[i];
        WheelCollider& c = *w.collider;
        EXPECT_EQ(c.gameObject().name(), names[i]);
        // The physics wheel is a child of the bike and not of the moving axle, so moving the axle
        // to show the suspension does not move the collider that measures it.
        EXPECT_EQ(c.gameObject().parent(), &b.gameObject());
        EXPECT_NEAR(c.transform().position().z, w.wheel->position().z, 1e-9);
        EXPECT_EQ(c.transform().localPosition().x, 0);
        EXPECT_NEAR(w.pos_y, -0.3, 1e-6);
        EXPECT_EQ(w.startPos, (Vector3{0, -0.3, i == 0 ? 0.7 : -0.7}));
        // Index 1, the rear wheel, is driven, and index 0, the front wheel, steers by up to 30
        // degrees.
        EXPECT_EQ(w.drive, i == 1);
        EXPECT_EQ(w.maxSteer, i == 0 ? 30 : 0);
        EXPECT_NEAR(c.suspensionDistance, 0.2, 1e-6);
        EXPECT_EQ(c.suspensionSpring.spring, 35000);
        EXPECT_EQ(c.suspensionSpring.damper, 4000);
        EXPECT_EQ(c.suspensionSpring.targetPosition, 0.5) << "left as the platform has it";
        EXPECT_NEAR(c.radius, 0.3, 1e-6);
        // This is the default wheelWeight of BikeOptions, handed over through the Weight setting.
        EXPECT_EQ(c.mass, 1000);
        EXPECT_EQ(c.forwardFriction.asymptoteValue, 0.5);
        EXPECT_EQ(c.forwardFriction.extremumSlip, 0.4);
        EXPECT_EQ(c.forwardFriction.asymptoteSlip, 0.8);
        EXPECT_EQ(c.forwardFriction.extremumValue, 1);
        EXPECT_EQ(c.sidewaysFriction.asymptoteValue, 0.75);
        EXPECT_EQ(c.sidewaysFriction.extremumSlip, 0.2);
        EXPECT_EQ(c.sidewaysFriction.asymptoteSlip, 0.5);
        EXPECT_EQ(c.sidewaysFriction.extremumValue, 1);
    }
}

TEST_F(BikeControlTest, ABikeWithoutItsWheelsWarnsAndStandsStill) {
    // Built by hand because MakeBike would wire up the very references this test leaves empty.
    GameObject& bike = At("Bike", {0, 1, 0});
    bike.SetActive(false);
    body = &Body(bike);
    bike.AddComponent<BikeControl_MSK>();
    TraceRecorder trace;
    // The recorder is attached while the bike is still inactive, so warnings given during set-up
    // are caught along with those of the three steps.
    engine.trace().AddSink(trace);
    bike.SetActive(true);
    Steps(3);
    // The recorder is a local variable and the engine outlives it, so it is taken off the trace
    // before it goes out of scope.
    engine.trace().RemoveSink(trace);
    std::vector<std::string> warnings;
    for (const TraceEvent& e : trace.events)
        if (e.kind == "warning") warnings.push_back(e.data["message"].get<std::string>());
    // Three steps follow set-up, so a fault reported again at each step would give more than two
    // warnings.
    ASSERT_EQ(warnings.size(), 2u) << "each fault said once";
    EXPECT_NE(warnings[0].find("bikeSteer"), std::string::npos);
    EXPECT_NE(warnings[1].find("bikeWheels.wheels"), std::string::npos);
    // With no wheels to carry it the body may drop under gravity, but nothing may push it upwards.
    EXPECT_TRUE(body->velocity == Vector3::zero || body->velocity.y < 0) << "only falling";
}

// ---- Gear changes -------------------------------------------------------------------------------

TEST_F(BikeControlTest, TheManualGearboxRunsFromReverseThroughNeutralToFirstAndBack) {
    // The bike is not ridden here: ShiftUp and ShiftDown are called directly and work whether or
    // not the rider's controls are active.
    BikeControl_MSK& b = MakeBike({.automatic = false, .active = false});
    // Reverse and neutral share gear 0, and NeutralGear tells them apart: gear 0 with the flag
    // cleared is reverse.
    b.NeutralGear = false;  // reverse
    // A request, up or down, and the state expected after it. The steps run in sequence on one
    // bike, so each starts from the state the one before left.
    struct Step {
        bool up;
        int gear;
        bool neutral;
    };
    const Step steps[] = {
        {true, 0, true},    // reverse → neutral
        {true, 1, false},   // neutral → 1
        {true, 2, false},   // 1 → 2
        {false, 1, false},  // 2 → 1
        {false, 0, true},   // 1 → neutral
        {false, 0, false},  // neutral → reverse
        {false, 0, false},  // reverse stays
    };
    for (const Step& s : steps) {
        // Waits 55 steps of 0.02 s, 1.1 s, before every request, so that a refusal can only come
        // from the gear rules and not from the delay after the previous change.
        PassShiftUpDelay();
        if (s.up)
            b.ShiftUp();
        else
            b.ShiftDown();
        EXPECT_EQ(b.currentGear, s.gear) << (s.up ? "up" : "down") << " to " << s.gear;
        EXPECT_EQ(b.NeutralGear, s.neutral) << (s.up ? "up" : "down") << " to " << s.gear;
    }
}

TEST_F(BikeControlTest, AShiftHoldsTheGearboxForOneSecondUpAndATenthDown) {
    struct Case {
        bool firstUp;
        int waitSteps;  // of 0.02 s
        bool secondUp;
        bool secondTakes;
    };
    // The waits lie on either side of the two delays. After a change up, 48 steps (0.96 s) are
    // refused and 52 (1.04 s) accepted. After a change down, 3 steps (0.06 s) are refused and 6
    // (0.12 s) accepted. The first change sets the delay, whichever way the second one goes.
    const Case cases[] = {
        {true, 2, true, false},   {true, 48, true, false},  {true, 52, true, true},
        {true, 48, false, false}, {false, 3, false, false}, {false, 6, false, true},
        {false, 6, true, true},
    };
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b = MakeBike({.automatic = false, .active = false});
        // Third gear leaves room for two changes either way: up through 4 to 5, the top gear, or
        // down through 2 to 1. No case is refused for want of a gear.
        b.currentGear = 3;
        b.NeutralGear = false;
        PassShiftUpDelay();
        if (c.firstUp)
            b.ShiftUp();
        else
            b.ShiftDown();
        const int afterFirst = b.currentGear;
        // If the first change had not been taken there would be no delay to measure, so the case
        // stops here.
        ASSERT_EQ(afterFirst, c.firstUp ? 4 : 2);
        Steps(c.waitSteps);
        if (c.secondUp)
            b.ShiftUp();
        else
            b.ShiftDown();
        // An accepted request moves one gear from where the first change ended. For a change up
        // and a second one up after 52 steps that is 4 + 1 = 5; after 48 steps it stays at 4.
        const int expected = c.secondTakes ? afterFirst + (c.secondUp ? 1 : -1) : afterFirst;
        EXPECT_EQ(b.currentGear, expected)
            << (c.firstUp ? "up" : "down") << ", " << c.waitSteps * 0.02 << " s, "
            << (c.secondUp ? "up" : "down");
        // shiftTime tells which kind of change came last: it starts at 1 after a change up and at
        // 2 after a change down.
        if (c.secondTakes) {
            EXPECT_EQ(b.shiftTime, c.secondUp ? 1 : 2);
        }
    }
}

TEST_F(BikeControlTest, ShiftUpInTheTopGearDoesNothingAndMakesNoSound) {
    BikeControl_MSK& b = MakeBike({.automatic = false, .active = false});
    AudioSource& gearSound = *b.bikeSounds.switchGear;
    b.NeutralGear = false;
    // Fourth is one below the top, so the first ShiftUp is a real change and proves that the sound
    // does play before its absence is tested.
    b.currentGear = 4;
    PassShiftUpDelay();
    b.ShiftUp();
    EXPECT_EQ(b.currentGear, 5);
    EXPECT_TRUE(gearSound.isPlaying());
    // The gear sound loops in this fixture. Unless it is stopped here it would still be playing
    // after the second request and hide whether that one started it.
    gearSound.Stop();
    PassShiftUpDelay();
    b.ShiftUp();
    EXPECT_EQ(b.currentGear, 5);
    EXPECT_FALSE(gearSound.isPlaying());
    // A change up sets shiftTime to 1 and the steps bring it down by 0.1 at a time, so 55 steps
    // use it up. A refused request that still set it would show 1 here.
    EXPECT_EQ(b.shiftTime, 0) << "the hold of the last real change ran out";
}

TEST_F(BikeControlTest, TheAutomaticGearboxAtAStandstillFollowsTheThrottle) {
    struct Case {
        int gear;
        float fwd;
        float back;
        int gearAfter;
    };
    // Forward throttle is positive and backward throttle negative, as the touch buttons give them.
    const Case cases[] = {
        {1, 0, -1, 0},  // pulling back in first at a stop selects reverse
        {0, 1, 0, 1},   // pushing in reverse at a stop selects first
        {1, 1, 0, 1},   // pushing in first stays in first
        {0, 0, 0, 0},   // no throttle changes nothing
    };
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b = MakeBike();
        // 60 steps are 1.2 s: the bike comes to rest on its suspension and the one-second delay
        // for changing up has passed.
        Steps(60);
        ASSERT_LT(b.speed, 1);
        // The gear is set after settling, because the automatic gearbox could change it during the
        // wait.
        b.currentGear = c.gear;
        b.accelFwd = c.fwd;
        b.accelBack = c.back;
        Steps(1);
        EXPECT_EQ(b.currentGear, c.gearAfter)
            << "from " << c.gear << " with " << c.fwd << "/" << c.back;
    }
}

TEST_F(BikeControlTest, InGearZeroAtAStandstillPullingBackDrivesBackwards) {
    BikeControl_MSK& b = MakeBike();
    Steps(60);
    b.accelBack = -1;
    // One step is enough to select reverse and turn the throttle round: accelBack of -1 becomes
    // accel of 1.
    Steps(1);
    ASSERT_EQ(b.currentGear, 0);
    EXPECT_TRUE(b.Backward);
    EXPECT_EQ(b.accel, 1) << "the throttle is turned round";
    Steps(100);
    EXPECT_LT(body->velocity.z, -0.5);
    // Since accel is now positive, the backward direction comes from the negative ratio of gear 0.
    EXPECT_LT(Rear().motorTorque, 0) << "the reverse ratio drives backwards";
}

// ---- Motor and torque ---------------------------------------------------------------------------

TEST_F(BikeControlTest, TheRevLimiterDropsToFiftyTwoHundredOnlyAboveFiftyFiveHundred) {
    // The motor speed before the step and the one expected after it. 5500 stays as it is because
    // the limiter acts above that value, not at it.
    struct Case {
        float motor;
        float expected;
    };
    // In neutral the driven wheel contributes twice the idle speed at full throttle; with a reverse
    // ratio of -1 an idle speed of half the motor speed keeps the motor where it is.
    const Case cases[] = {{5600, 5200}, {5500, 5500}, {5000, 5000}};
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b = MakeBike({.automatic = false});
        // Settling comes first: the steps would move motorRPM away from the value under test if it
        // were set before them.
        Steps(30);
        b.bikeSetting.gears[0] = -1;
        // For 5600 the idle speed is 2800, and twice that is 5600 again. The blending therefore
        // leaves the motor at 5600, and the drop to 5200 can only be the limiter's.
        b.bikeSetting.idleRPM = c.motor / 2;
        b.accelFwd = 1;
        b.motorRPM = c.motor;
        Steps(1);
        EXPECT_EQ(b.motorRPM, c.expected) << c.motor;
    }
}

TEST_F(BikeControlTest, AtTheSpeedLimitTheRearWheelGetsNoTorqueAndABrake) {
    struct Case {
        double speed;
        int gear;
        bool limited;
    };
    // The pairs bracket the default limits: 219 and 221 around 220 forwards, 58 and 62 around 60
    // backwards. Gears 2 and 5 show that the forward limit does not depend on the gear.
    const Case cases[] = {
        {219, 2, false}, {221, 2, true}, {221, 5, true}, {58, 0, false}, {62, 0, true},
    };
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b = MakeBike({.automatic = false});
        Steps(30);
        b.currentGear = c.gear;
        b.NeutralGear = false;
        // In reverse the throttle has to be pulled back, so the sign follows the gear.
        b.accelFwd = c.gear == 0 ? -1 : 1;
        b.wantedRPM = -1e6f;  // no target speed holds the torque back
        // Torque builds up gradually over the steps. Starting from zero makes a value other than
        // zero the work of this one step.
        Rear().motorTorque = 0;
        // In gear 0 the bike has to be moving backwards, towards negative z, to be measured
        // against the backward limit.
        SetSpeed(c.gear == 0 ? -c.speed : c.speed);
        Steps(1);
        if (c.limited) {
            EXPECT_EQ(Rear().motorTorque, 0) << c.speed << " in " << c.gear;
            // At the limit the torque is cut and a brake of 2000 is put on, so that the bike is
            // slowed and does not just coast above the limit.
            EXPECT_EQ(Rear().brakeTorque, 2000) << c.speed << " in " << c.gear;
        } else {
            EXPECT_NE(Rear().motorTorque, 0) << c.speed << " in " << c.gear;
            EXPECT_EQ(Rear().brakeTorque, 0) << c.speed << " in " << c.gear;
        }
    }
}

TEST_F(BikeControlTest, SteadyThrottleSettlesAtTenTimesTheComputedTorque) {
    BikeControl_MSK& b = MakeBike({.automatic = false});
    Steps(30);
    b.currentGear = 1;
    b.NeutralGear = false;
    b.accelFwd = 1;
    // With the same efficiency in all 22 entries, it makes no difference which one the motor speed
    // picks.
    b.efficiencyTable.assign(22, 0.6f);
    // The torque closes in on its target step by step, so it takes many steps under constant
    // conditions to come within 1 of it.
    for (int i = 0; i < 200; ++i) {
        b.wantedRPM = 1e6f;
        // The body is stopped before each step so that it gathers no speed, which would change the
        // wheel speed and could reach the speed limit.
        body->velocity = Vector3::zero;
        Steps(1);
    }
    // The product is 10 × 120 × 9 × 0.6 = 6480. The 120 is the torque without boost, the value
    // curTorque returns to in the boost test.
    EXPECT_NEAR(Rear().motorTorque, 10 * 120 * 9 * 0.6, 1);
    EXPECT_EQ(Front().motorTorque, 0) << "the front wheel is not driven";
}

TEST_F(BikeControlTest, SteeringNarrowsWithSpeed) {
    struct Case {
        double speed;
        double angle;
    };
    // The cases fit 30 degrees divided by speed / 30, with a divisor of at least 1: at 60 that is
    // 30 / 2 = 15, at 120 it is 30 / 4 = 7.5, and at 20 the full 30 remains.
    const Case cases[] = {{0, 30}, {20, 30}, {60, 15}, {120, 7.5}};
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        // High above the ground the tyres have no contact that could slow or turn the bike during
        // the step.
        BikeControl_MSK& b = MakeBike({.automatic = false, .height = 30});
        // In touch mode steer moves gradually toward steerAmount. With both at 1 it is already
        // there, and the angle shows the effect of the speed alone.
        b.steer = 1;
        b.steerAmount = 1;
        body->useGravity = false;
        SetSpeed(c.speed);
        Steps(1);
        EXPECT_NEAR(Front().steerAngle, c.angle, 1e-3) << c.speed;
        EXPECT_EQ(Rear().steerAngle, 0);
    }
}

// ---- Ground contact -----------------------------------------------------------------------------

TEST_F(BikeControlTest, WithBothWheelsInTheAirTheBodyIsPulledDownTwice) {
    BikeControl_MSK& b = MakeBike({.height = 20});
    Steps(1);
    // The first step has already added some fall. Clearing it makes the velocity after the next
    // step the product of one step: (-9.81 - 80) × 0.02 = -1.796 m/s.
    body->velocity = Vector3::zero;
    Steps(1);
    // Gravity and two pushes of 10000 N on 250 kg over one 0.02 s step.
    EXPECT_NEAR(body->velocity.y, (-9.81 - 2 * 10000 / kBodyMass) * kStep, 1e-6);
    // In the air the centre of mass lies at y = 0.2 with an angular drag of 1; on the ground the
    // next test finds -0.6 and 10. The two sets of values show which rule the controller applied.
    EXPECT_EQ(body->centerOfMass(), (Vector3{0, 0.2, 0}));
    EXPECT_EQ(body->angularDrag, 1);
    EXPECT_FALSE(b.grounded);
    for (const WheelComponent& w : b.wheels)
        EXPECT_NEAR(w.axle->localPosition().y, w.startPos.y - 0.2, 1e-6) << "fully extended";
}

TEST_F(BikeControlTest, OnTheGroundTheAxlesFollowTheSuspension) {
    // Without the effect template the same ride also shows that the controller copes with empty
    // Particle slots.
    BikeControl_MSK& b = MakeBike({.particles = false});
    // 150 steps are 3 s, enough for the bike to drop the short way to the ground and for the
    // springs to settle.
    Steps(150);
    EXPECT_TRUE(b.grounded);
    EXPECT_EQ(body->centerOfMass(), (Vector3{0, -0.6, 0}));
    EXPECT_EQ(body->angularDrag, 10);
    for (const WheelComponent& w : b.wheels) {
        ASSERT_TRUE(w.collider->isGrounded());
        // The visible wheel rests on the ground: its centre one radius above it.
        EXPECT_NEAR(w.wheel->position().y, 0.3, 0.01);
        // The margin of 0.01 separates an axle pushed up by the bike's weight from the fully
        // extended position of the airborne test.
        EXPECT_GT(w.axle->localPosition().y, w.startPos.y - 0.2 + 0.01);
    }
    for (const Ref<GameObject>& effect : b.Particle)
        EXPECT_FALSE(effect) << "no template, no effect";
}

TEST_F(BikeControlTest, DuringAWheelieTheFrontWheelCountsAsInTheAir) {
    BikeControl_MSK& b = MakeBike();
    // The bike is settled first, so that both colliders really touch when the wheelie begins.
    Steps(150);
    // The skidmark components are added to the collider objects by hand. The controller switches
    // them on and off with each wheel's contact, which makes its decision visible.
    auto& frontMarks = Front().gameObject().AddComponent<WheelSkidmarks>();
    auto& rearMarks = Rear().gameObject().AddComponent<WheelSkidmarks>();
    const WheelComponent& front = b.wheels[0];
    b.Wheelie = 20;
    Steps(1);
    // The collider itself still reports ground. What follows is therefore the controller
    // overriding that contact because Wheelie is above zero.
    ASSERT_TRUE(Front().isGrounded());
    // The front axle is shown fully extended, as in the air, although its wheel still rests on the
    // ground physically.
    EXPECT_NEAR(front.axle->localPosition().y, front.startPos.y - 0.2, 1e-6);
    EXPECT_FALSE(frontMarks.enabled());
    EXPECT_TRUE(rearMarks.enabled());
    // The flag holds the answer for the wheel examined last, not for both wheels together.
    EXPECT_TRUE(b.grounded) << "the rear wheel, examined last, touches";
    EXPECT_EQ(body->angularDrag, 10) << "one wheel still reports ground: no pull down";

    // The override lasts as long as the wheelie: one step after it returns to zero, the front
    // wheel follows its contact again.
    b.Wheelie = 0;
    Steps(1);
    EXPECT_GT(front.axle->localPosition().y, front.startPos.y - 0.2 + 0.01);
    EXPECT_TRUE(frontMarks.enabled());
}

// ---- Input --------------------------------------------------------------------------------------

TEST_F(BikeControlTest, TouchThrottleTakesForwardUnlessItIsZero) {
    struct Case {
        float fwd;
        float back;
        float accel;
    };
    // The third case shows that the test is for zero and not for sign or size: a forward value of
    // -0.3 still wins over a backward value of 0.7.
    const Case cases[] = {{0.5f, -1, 0.5f}, {0, -1, -1}, {-0.3f, 0.7f, -0.3f}, {0, 0, 0}};
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b = MakeBike({.automatic = false});
        // Gear 2 keeps the throttle as given. In gear 0 pulling back would turn its sign round.
        b.currentGear = 2;
        b.NeutralGear = false;
        b.accelFwd = c.fwd;
        b.accelBack = c.back;
        Steps(1);
        EXPECT_EQ(b.accel, c.accel) << c.fwd << "/" << c.back;
    }
}

TEST_F(BikeControlTest, TouchSteeringMovesTowardTheButtonsByStepsOfSevenHundredths) {
    BikeControl_MSK& b = MakeBike();
    // Three steps of 0.07 give 0.21 on the way to 1.
    b.steerAmount = 1;
    b.brake = true;
    b.shift = true;
    Steps(3);
    EXPECT_NEAR(b.steer, 0.21, 1e-6);
    EXPECT_TRUE(b.brake) << "touch buttons keep what they set";
    EXPECT_TRUE(b.shift);
}

TEST_F(BikeControlTest, SimpleModeReadsAxesButtonAndShiftKeys) {
    // In this mode the controller reads the engine's input by the names used below, where touch
    // mode takes the fields that the buttons set.
    BikeControl_MSK& b = MakeBike({.automatic = false, .mode = ControlMode_MSK::simple});
    b.currentGear = 2;
    b.NeutralGear = false;
    engine.input().SetAxis("Horizontal", -1);
    engine.input().SetAxis("Vertical", 0.8);
    engine.input().SetButton("Jump", true);
    engine.input().SetKey("right shift", true);
    // Steering moves 0.1 per step here, so two steps give -0.2 toward the axis value of -1. The
    // throttle follows its axis at once and reads the full 0.8.
    Steps(2);
    EXPECT_NEAR(b.steer, -0.2, 1e-6);
    EXPECT_NEAR(b.accel, 0.8, 1e-6);
    EXPECT_TRUE(b.brake);
    EXPECT_TRUE(b.shift);
    b.crash = true;
    // All the inputs are still held down. The zeros after this step come from the crash flag, and
    // steer goes straight to 0 without easing back.
    Steps(1);
    EXPECT_EQ(b.steer, 0) << "a crashed rider does not steer";
    EXPECT_EQ(b.accel, 0);
    EXPECT_FALSE(b.brake);
}

TEST_F(BikeControlTest, ManualGearKeysShiftOnlyWhileRidden) {
    struct Case {
        bool active;
        bool automatic;
        int gearAfter;
    };
    // The second case fails for want of a rider and the third because the automatic gearbox does
    // not listen to gear keys; both stay in first.
    const Case cases[] = {{true, false, 2}, {false, false, 1}, {true, true, 1}};
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b = MakeBike({.automatic = c.automatic,
                                       .active = c.active,
                                       .mode = ControlMode_MSK::simple,
                                       .height = 30});
        body->useGravity = false;
        // The wait comes before the gear is set, so the delay cannot refuse the change and the
        // automatic gearbox has no chance to alter the gear meanwhile.
        PassShiftUpDelay();
        b.currentGear = 1;
        b.NeutralGear = false;
        engine.input().SetKey("page up", true);
        Steps(1);
        // Released right after the step, so that the press covers that step alone.
        engine.input().SetKey("page up", false);
        EXPECT_EQ(b.currentGear, c.gearAfter) << c.active << " " << c.automatic;
    }
}

TEST_F(BikeControlTest, AnInactiveBikeHoldsStillWithTheRollingBrakeAndKeepsItsGear) {
    struct Case {
        bool automatic;
        int gear;
        bool neutral;
    };
    // The two settings of gear 0 tell reverse from neutral, so a controller that moved a parked
    // bike into neutral or first would be noticed.
    const Case cases[] = {{true, 0, false}, {true, 1, false}, {false, 0, true}, {false, 3, false}};
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b =
            MakeBike({.automatic = c.automatic, .active = false, .mode = ControlMode_MSK::simple});
        b.currentGear = c.gear;
        b.NeutralGear = c.neutral;
        // Steering, throttle, brake, boost and gear key are all held at once, and the touch
        // throttle is set too. None of them may reach a bike nobody rides.
        engine.input().SetAxis("Vertical", 1);
        engine.input().SetAxis("Horizontal", 1);
        engine.input().SetButton("Jump", true);
        engine.input().SetKey("left shift", true);
        engine.input().SetKey("page up", true);
        b.accelFwd = 1;
        // 120 steps are 2.4 s, so the one-second delay cannot be what holds back a gear change
        // from the held key.
        Steps(120);
        EXPECT_EQ(b.accel, 0);
        EXPECT_EQ(b.steer, 0);
        EXPECT_FALSE(b.brake);
        EXPECT_FALSE(b.shift);
        // The 3000 on both wheels is the rolling brake. It differs from the 2000 of the speed
        // limit and the 8000 of the hand brake, so the value shows which rule set it.
        EXPECT_EQ(Front().brakeTorque, 3000);
        EXPECT_EQ(Rear().brakeTorque, 3000);
        EXPECT_EQ(Rear().motorTorque, 0);
        // A small remainder is allowed, since the body still settles on its springs.
        EXPECT_LT(body->velocity.magnitude(), 0.05);
        EXPECT_EQ(b.currentGear, c.gear) << c.automatic << " " << c.gear;
        EXPECT_EQ(b.NeutralGear, c.neutral) << c.automatic << " " << c.gear;
    }
}

// ---- Lights and sounds --------------------------------------------------------------------------

TEST_F(BikeControlTest, BrakeLightsGlowWhenStandingOrBrakingAndFadeWhenRiding) {
    BikeControl_MSK& b = MakeBike({.automatic = false});
    light->SetIntensity(1);
    Steps(1);
    // The light covers a tenth of the way to 8 in one step: 1 + 7 × 0.1 = 1.7.
    EXPECT_NEAR(light->intensity(), 1 + (8 - 1) * 0.1, 1e-9) << "standing";
    b.currentGear = 2;
    b.NeutralGear = false;
    b.accelFwd = 1;
    // Without a speed the bike would count as standing and its light would go on brightening.
    SetSpeed(20);
    const double before = light->intensity();
    Steps(1);
    // Riding, the target is 0, so the light keeps nine tenths of its value: 1.7 × 0.9 = 1.53.
    EXPECT_NEAR(light->intensity(), before * 0.9, 1e-9) << "riding on";
    // The forward value has to go back to zero, because in touch mode the backward one counts only
    // then.
    b.accelFwd = 0;
    b.accelBack = -1;
    SetSpeed(20);
    const double riding = light->intensity();
    Steps(1);
    // Braking aims at 8 again: 1.53 + (8 - 1.53) × 0.1 = 2.177.
    EXPECT_NEAR(light->intensity(), riding + (8 - riding) * 0.1, 1e-9) << "braking";
}

TEST_F(BikeControlTest, TyreSoundsFollowTheSurfaceAndTheSpeed) {
    // One surface and riding state, with the clip, volume and playing state expected on the rear
    // wheel's source after the step.
    struct Case {
        const char* what;
        std::string groundTag;
        bool surfaceRolls;
        bool brake;
        double speed;
        const char* clip;  // null: left as it was
        double volume;
        bool playing;
        bool quietLaterEntry = false;  // a second entry for the same surface, with no rolling
    };
    // The effect's source starts at volume 1 with no clip; one physics step at the given speed.
    const Case cases[] = {
        {"braking at 30", "street", true, true, 30, "Skid", 0.5, true},
        {"braking at 90", "street", true, true, 90, "Skid", 1, true},
        {"rolling", "street", true, false, 30, "Roll", 0.5, true},
        {"rolling slowly", "street", true, false, 4, "Roll", 0.8, false},
        {"a surface without rolling sound", "street", false, false, 30, "Roll", 0.8, false},
        {"an unknown surface", "grass", true, false, 30, nullptr, 0.8, false},
        {"a later entry for the surface", "street", true, false, 30, "Skid", 0.8, false, true},
    };
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b = MakeBike({.automatic = false, .groundTag = c.groundTag});
        // Cleared, this flag takes the rolling sound away from the surface while its clip is still
        // assigned.
        b.bikeSetting.hitGround[0].grounded = c.surfaceRolls;
        // A template-free effect object already in the slot, so the first step under test is
        // the first the sound hears.
        GameObject& effect = Create("WheelParticle", &b.gameObject());
        AudioSource& sound = effect.AddComponent<AudioSource>();
        // Slot 1 belongs to the rear wheel, which is the one that sounds under the hand brake.
        b.Particle[1] = &effect;
        // An entry for another tag stands after the matching one, without clips. The cases still
        // get the clips of "street", so entries that do not match leave the result alone.
        b.bikeSetting.hitGround.push_back({"other", true, nullptr, nullptr, Color::black});
        // The later "street" entry has its two clips swapped and does not roll. Finding "Skid" on
        // a rolling tyre therefore shows that the last matching entry decides.
        if (c.quietLaterEntry)
            b.bikeSetting.hitGround.push_back({"street", false, rollClip, skidClip, Color::black});
        // Settle without the effect hearing the standing bike.
        b.bikeParticles.brakeParticlePrefab = nullptr;
        Steps(150);
        // The template is looked up by name and put back after settling, so the controller works
        // on the effects again in the one step under test.
        GameObject* prefab = engine.activeScene().FindTemplate("BrakeEffect");
        ASSERT_NE(prefab, nullptr);
        b.bikeParticles.brakeParticlePrefab = prefab;
        b.brake = c.brake;
        b.currentGear = 2;
        b.NeutralGear = false;
        SetSpeed(c.speed);
        Steps(1);
        // The controller has to use the object already in the slot. Had it created another one,
        // the checks below would read a source that nobody drives.
        ASSERT_EQ(b.Particle[1].get(), &effect) << c.what;
        if (c.clip)
            EXPECT_EQ(sound.clip ? sound.clip->name : "none", c.clip) << c.what;
        else
            EXPECT_FALSE(sound.clip) << c.what;
        EXPECT_NEAR(sound.volume, c.volume, 1e-5) << c.what;
        EXPECT_EQ(sound.isPlaying(), c.playing) << c.what;
    }
}

TEST_F(BikeControlTest, TheHandBrakeSkidsOnlyOnTheRearWheel) {
    BikeControl_MSK& b = MakeBike({.automatic = false});
    // The effects already exist from the settling steps, so this test also covers the objects the
    // controller creates from the template.
    Steps(150);
    b.brake = true;
    b.currentGear = 2;
    b.NeutralGear = false;
    SetSpeed(30);
    Steps(1);
    ASSERT_TRUE(b.Particle[0]);
    ASSERT_TRUE(b.Particle[1]);
    EXPECT_EQ(b.Particle[0]->name(), "WheelParticle");
    EXPECT_EQ(b.Particle[0]->parent(), &b.gameObject());
    auto* front = b.Particle[0]->GetComponent<AudioSource>();
    auto* rear = b.Particle[1]->GetComponent<AudioSource>();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(rear, nullptr);
    EXPECT_EQ(front->clip.get(), skidClip) << "the clip follows the brake on both";
    // Both sources get the skid clip, but the front one stays silent because the hand brake does
    // not hold that wheel.
    EXPECT_FALSE(front->isPlaying());
    EXPECT_TRUE(rear->isPlaying());
    // Particle has more slots than the bike has wheels, and the ones beyond index 1 stay empty.
    EXPECT_EQ(b.Particle[2], nullptr);
}

TEST_F(BikeControlTest, TheBoostSoundPlaysUntilItHasFadedToExactlyZero) {
    BikeControl_MSK& b = MakeBike({.height = 30});
    body->useGravity = false;
    AudioSource& nitro = *b.bikeSounds.nitro;
    nitro.Play();
    // The volume is chosen to need two steps: 0.1 - 2 × 0.04 = 0.02 after the first, and then less
    // than one wheel's reduction is left.
    nitro.SetVolume(0.1);
    Steps(1);  // two wheels, each 2 × 0.02 down
    EXPECT_NEAR(nitro.volume, 0.02, 1e-9);
    EXPECT_TRUE(nitro.isPlaying());
    Steps(1);
    // Taking 0.04 from 0.02 would go below zero, so the volume is held at 0. The comparison is
    // exact because the source is stopped on reaching precisely zero.
    EXPECT_EQ(nitro.volume, 0);
    EXPECT_FALSE(nitro.isPlaying());
}

TEST_F(BikeControlTest, BoostingDrainsTheReserveAndRaisesTheBoostSound) {
    // In the air no tyre force slows the bike, and gravity is off, so the steps differ mainly in
    // the boost.
    BikeControl_MSK& b = MakeBike({.automatic = false, .height = 30});
    body->useGravity = false;
    AudioSource& nitro = *b.bikeSounds.nitro;
    nitro.SetVolume(0);
    b.currentGear = 3;
    b.NeutralGear = false;
    b.shift = true;
    b.accelFwd = 1;
    SetSpeed(80);
    Steps(1);  // the front wheel's pass arms the boost, the rear wheel's uses it
    EXPECT_TRUE(b.shifmotor);
    // The reserve starts at 100 and each boosting pass over a wheel takes 0.2. In the first step
    // one pass boosts, which leaves 99.8.
    EXPECT_NEAR(b.powerShift, 100 - 0.2, 1e-4);
    SetSpeed(80);
    Steps(1);
    EXPECT_TRUE(b.shifting);
    EXPECT_EQ(b.curTorque, 150);
    // In the second step both wheels' passes boost: 99.8 - 2 × 0.2 = 99.4.
    EXPECT_NEAR(b.powerShift, 100 - 3 * 0.2, 1e-4) << "the rear wheel's pass already boosts";
    EXPECT_TRUE(nitro.isPlaying());
    EXPECT_GT(nitro.volume, 0.3);
    // Letting go of the button ends the boost within one step and brings the torque back from 150
    // to 120.
    b.shift = false;
    SetSpeed(80);
    Steps(1);
    EXPECT_FALSE(b.shifting);
    EXPECT_EQ(b.curTorque, 120);
}

TEST_F(BikeControlTest, TheMotorSoundMixFollowsGearAndThrottle) {
    // The volumes expected after one step. In gear 2 the idle volume depends on the computed
    // pitch, so the test works it out below and the 0 in the table is not used.
    struct Case {
        int gear;
        float idle, low, high;
        bool pitchMoves;
    };
    // From every volume at 0.5, every pitch at 0.7, a motor at 3000 rpm, one physics step.
    const Case cases[] = {
        {0, 0.55f, 0.5f, 0.45f, false},  // reverse or neutral: the idle mix whatever the motor
        {2, 0, 0.4f, 0.6f, true},        // revving up: toward the high layer
    };
    for (const Case& c : cases) {
        engine.ResetScene("Bike");
        BikeControl_MSK& b = MakeBike({.automatic = false, .height = 30});
        body->useGravity = false;
        b.currentGear = c.gear;
        b.NeutralGear = false;
        b.accelFwd = 1;
        for (AudioSource* s : {b.bikeSounds.IdleEngine.get(), b.bikeSounds.LowEngine.get(),
                               b.bikeSounds.HighEngine.get()}) {
            s->SetVolume(0.5);
            s->SetPitch(0.7);
        }
        // Set last, right before the step, so that the pitch is computed from a known motor speed.
        b.motorRPM = 3000;
        Steps(1);
        EXPECT_GT(b.Pitch, 1) << c.gear;
        // The idle layer aims at 1.8 minus the pitch: the faster the motor turns, the quieter it
        // gets. With a pitch of 1.5, for example, the target is 0.3 and the volume 0.5 - 0.2 × 0.1
        // = 0.48.
        const double idle = c.gear == 0 ? c.idle : 0.5 + (1.8 - b.Pitch - 0.5) * 0.1;
        EXPECT_NEAR(b.bikeSounds.IdleEngine->volume, std::max(0.0, idle), 1e-5) << c.gear;
        EXPECT_NEAR(b.bikeSounds.LowEngine->volume, c.low, 1e-5) << c.gear;
        EXPECT_NEAR(b.bikeSounds.HighEngine->volume, c.high, 1e-5) << c.gear;
        // The controller's Pitch may exceed what a source accepts, so the expected value is capped
        // at the platform's maximum. In gear 0 the layers keep the 0.7 they were given.
        const double pitch = c.pitchMoves ? std::min<double>(b.Pitch, AudioSource::kMaxPitch) : 0.7;
        EXPECT_NEAR(b.bikeSounds.HighEngine->pitch, pitch, 1e-5) << c.gear;
        EXPECT_NEAR(b.bikeSounds.LowEngine->pitch, pitch, 1e-5) << c.gear;
        EXPECT_EQ(b.PitchDelay, c.pitchMoves ? b.Pitch : 0) << c.gear;
    }
}

TEST_F(BikeControlTest, TheMotorLayersSoundWhileTheBikeRuns) {
    BikeControl_MSK& b = MakeBike();
    const std::vector<AudioSource*> layers{
        b.bikeSounds.IdleEngine.get(), b.bikeSounds.LowEngine.get(), b.bikeSounds.HighEngine.get()};
    Steps(1);
    for (AudioSource* layer : layers) EXPECT_TRUE(layer->isPlaying()) << layer->gameObject().name();
    // 200 steps are 4 s, four times the length of the clips.
    Steps(200);  // looping: still sounding long after their one-second clips
    for (AudioSource* layer : layers) EXPECT_TRUE(layer->isPlaying()) << layer->gameObject().name();
    // Switching off the component silences the layers at once, without a step; after switching it
    // on again the next step starts them.
    b.SetEnabled(false);
    for (AudioSource* layer : layers)
        EXPECT_FALSE(layer->isPlaying()) << layer->gameObject().name();
    b.SetEnabled(true);
    Steps(1);
    for (AudioSource* layer : layers) EXPECT_TRUE(layer->isPlaying()) << layer->gameObject().name();
}

TEST_F(BikeControlTest, DuringAGearChangeTheLowLayerSounds) {
    BikeControl_MSK& b = MakeBike({.automatic = false, .height = 30});
    body->useGravity = false;
    b.currentGear = 2;
    b.NeutralGear = false;
    b.accelFwd = 1;
    PassShiftUpDelay();
    b.ShiftUp();
    // The volumes are set after the change, so the 1.1 s wait, in which the mix has been moving,
    // does not count.
    b.bikeSounds.LowEngine->SetVolume(0.5);
    b.bikeSounds.HighEngine->SetVolume(0.5);
    b.motorRPM = 3000;
    Steps(1);
    // The change set shiftTime to 1 and the step took 0.1 off. While it runs, the layers move the
    // opposite way from the mix test, where high rises and low falls in the same gear.
    EXPECT_NEAR(b.shiftTime, 0.9, 1e-6);
    EXPECT_NEAR(b.bikeSounds.LowEngine->volume, 0.6, 1e-6);
    EXPECT_NEAR(b.bikeSounds.HighEngine->volume, 0.4, 1e-6);
}

TEST_F(BikeControlTest, AnyCollisionPlaysTheCrashSound) {
    BikeControl_MSK& b = MakeBike();
    Steps(100);
    // The bike has landed on its wheels by now, and that contact must not count as a collision.
    ASSERT_FALSE(b.bikeSounds.lowCrash->isPlaying());
    // The crate falls just under 2 m to the top of the bike, which takes about 0.6 s and fits well
    // into the 60 steps of 1.2 s.
    GameObject& crate = At("Crate", {0, 3, 0});
    Box(crate, {0.5, 0.5, 0.5});
    Body(crate).mass = 5;
    Steps(60);
    EXPECT_TRUE(b.bikeSounds.lowCrash->isPlaying());
}

// ---- Per frame ----------------------------------------------------------------------------------

TEST_F(BikeControlTest, TheBodyModelShowsLeanAndWheelieWhileTheBodyStaysUpright) {
    BikeControl_MSK& b = MakeBike({.height = 30});
    body->useGravity = false;
    b.bikeSetting.MainBody->SetLocalRotation(Quaternion::identity);
    b.Wheelie = 10;
    // steer2 × 1.5 equals MotorRotation, so the two lean values agree from the start.
    b.MotorRotation = -20;
    b.steer2 = -20 / 1.5f;
    b.speed = 100;
    // The body gets a roll of 15 degrees to be removed and a heading of 30 that has to survive.
    body->transform().SetRotation(Quaternion::Euler(0, 30, 15));
    // The body model is turned once per frame, not in the physics step, so this part of the test
    // needs a rendered frame.
    engine.Frame(kStep);
    const Quaternion shown = b.bikeSetting.MainBody->localRotation();
    const Vector3 e = shown.eulerAngles();
    // DeltaAngle gives the signed difference, so a nose raised by 10 degrees compares as -10 even
    // if the angle is reported as 350.
    EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), -b.Wheelie, 0.05) << "nose up by the wheelie";
    Steps(2);
    const Vector3 upright = body->transform().eulerAngles();
    EXPECT_NEAR(Mathf::DeltaAngle(upright.z, 0), 0, 1e-3) << "the roll is cancelled";
    EXPECT_NEAR(upright.y, 30, 1e-3);
}

TEST_F(BikeControlTest, ACrashedBikeResetsItsBodyModelAndSwapsWheelColliders) {
    BikeControl_MSK& b = MakeBike();
    // An ordinary collider on the visible wheel takes over when the bike falls: a crashed bike
    // tumbles on plain spheres instead of the suspension.
    auto& plain = b.bikeWheels.wheels.wheelBack->gameObject().AddComponent<SphereCollider>();
    plain.radius = 0.3;
    Steps(50);
    EXPECT_FALSE(plain.enabled());
    EXPECT_TRUE(Rear().enabled());
    // The model is leaned and Wheelie set on purpose, so that the resets after the crash have
    // something to undo.
    b.bikeSetting.MainBody->SetLocalRotation(Quaternion::Euler(0, 0, 20));
    b.Wheelie = 5;
    b.crash = true;
    Steps(1);
    EXPECT_TRUE(plain.enabled());
    EXPECT_FALSE(Rear().enabled());
    EXPECT_FALSE(Front().enabled());
    // While riding, rotation about z is frozen to keep the body upright. A crashed bike has to be
    // free to fall over.
    EXPECT_EQ(body->constraints, kFreezeNone);
    // The crash puts the centre of mass at the origin, but wheels switched off report no ground,
    // so the airborne rule of the same step moves it up.
    EXPECT_EQ(body->centerOfMass(), (Vector3{0, 0.2, 0}));
    EXPECT_EQ(b.bikeSetting.MainBody->localRotation(), Quaternion::identity);
    EXPECT_EQ(b.Wheelie, 0);
    // Clearing the flag undoes the swap in a single step, colliders and frozen rotation alike.
    b.crash = false;
    Steps(1);
    EXPECT_FALSE(plain.enabled());
    EXPECT_TRUE(Rear().enabled());
    EXPECT_EQ(body->constraints, kFreezeRotationZ);
}

// ---- Debug shapes -------------------------------------------------------------------------------

TEST_F(BikeControlTest, DebugShapesAreDrawnOnlyWhenAskedForOutsidePlay) {
    BikeControl_MSK& b = MakeBike({.height = 30});
    struct Case {
        bool show;
        bool running;
        std::size_t shapes;
    };
    // Shapes need both conditions: the setting switched on and the game not running. The last case
    // is the one that meets both.
    const Case cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 2}};
    for (const Case& c : cases) {
        b.bikeSetting.showNormalGizmos = c.show;
        // A new sink for each case keeps shapes from an earlier one out of the count.
        GizmoSink sink;
        sink.gameRunning = c.running;
        b.DrawGizmos(sink);
        EXPECT_EQ(sink.shapes.size(), c.shapes) << c.show << " " << c.running;
    }
    b.bikeSetting.showNormalGizmos = true;
    // The shifted centre of mass is where the sphere has to appear, relative to the bike.
    b.bikeSetting.shiftCentre = {0, -0.4, 0.1};
    GizmoSink sink;
    b.DrawGizmos(sink);
    ASSERT_EQ(sink.shapes.size(), 2u);
    const GizmoShape& box = sink.shapes[0];
    // The box is given in the bike's own space, with the bike's position and rotation beside it,
    // so it turns with the bike.
    EXPECT_EQ(box.kind, GizmoShape::Kind::SolidBox);
    EXPECT_EQ(box.color, (Color{1, 0, 0, 0.5}));
    EXPECT_EQ(box.position, b.transform().position());
    EXPECT_EQ(box.rotation, b.transform().rotation());
    EXPECT_EQ(box.scale, Vector3::one);
    EXPECT_EQ(box.center, (Vector3{0, 0.625, 0}));
    EXPECT_EQ(box.size, (Vector3{0.5, 1, 2.5}));
    const GizmoShape& sphere = sink.shapes[1];
    EXPECT_EQ(sphere.kind, GizmoShape::Kind::SolidSphere);
    EXPECT_EQ(sphere.center, (Vector3{0, -0.4, 0.1}));
    EXPECT_EQ(sphere.radius, 0.2);
    EXPECT_EQ(sphere.position, b.transform().position());
}

TEST_F(BikeControlTest, TheMarkerDrawsAForwardRayAndABoxScaledByItsSize) {
    GameObject& marker = At("Marker", {1, 2, 3});
    // A quarter turn about y points the marker's forward axis from z to x, which is why the ray
    // below runs along x.
    marker.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto& g = marker.AddComponent<GizmoObject_MSK>();
    g.GColor = Color::green;
    g.GSize = 2;
    GizmoSink sink;
    // The marker draws although the game is running, unlike the bike's shapes.
    sink.gameRunning = true;
    g.DrawGizmos(sink);
    ASSERT_EQ(sink.shapes.size(), 2u);
    const GizmoShape& ray = sink.shapes[0];
    EXPECT_EQ(ray.kind, GizmoShape::Kind::Ray);
    EXPECT_EQ(ray.color, Color::green);
    EXPECT_EQ(ray.from, (Vector3{1, 2, 3}));
    // The ray keeps its length of 0.5 with a GSize of 2; just the box follows the size.
    EXPECT_EQ(ray.direction, (Vector3{0.5, 0, 0}));
    EXPECT_EQ(ray.position, Vector3::zero) << "in world coordinates";
    const GizmoShape& box = sink.shapes[1];
    EXPECT_EQ(box.kind, GizmoShape::Kind::SolidBox);
    EXPECT_EQ(box.position, (Vector3{1, 2, 3}));
    EXPECT_EQ(box.rotation, marker.transform().rotation());
    EXPECT_EQ(box.scale, (Vector3{2, 2, 2}));
    EXPECT_EQ(box.size, (Vector3{2, 2, 2}));
    EXPECT_EQ(box.center, Vector3::zero);
}

// ---- Scene data ---------------------------------------------------------------------------------

const char* const kBikeScene = R"({
  "assets": {"audio": [{"name": "Skid", "length": 1}, {"name": "Roll", "length": 1}]},
  "objects": [
    {"name": "Bike", "components": [
      {"type": "BikeControl_MSK", "fields": {
        "controlMode": "touch", "activeControl": true,
        "bikeWheels": {"wheels": {"wheelFront": "Bike/Front", "wheelBack": "Bike/Back",
                                  "AxleFront": "Bike/Front", "AxleBack": "Bike/Back"},
                       "setting": {"Radius": 0.35, "Weight": 500, "Distance": 0.15}},
        "bikeLights": {"brakeLights": ["Bike/Lamp"]},
        "bikeSounds": {"nitro": "Bike/Lamp", "switchGear": "Bike/Lamp"},
        "bikeParticles": {"brakeParticlePrefab": "@Effect"},
        "bikeSetting": {"showNormalGizmos": true, "MainBody": "Bike/Front", "bikeSteer": "Bike/Back",
                        "hitGround": [{"tag": "dirt", "grounded": true, "brakeSound": "Skid",
                                       "groundSound": "Roll", "brakeColor": [0.5, 0.4, 0.3, 1]}],
                        "maxWheelie": 25, "slipBrake": 4, "shiftCentre": [0, -0.5, 0.1],
                        "automaticGear": false, "gears": [-8, 7, 5],
                        "LimitForwardSpeed": 150, "LimitBackwardSpeed": 30}}}
    ],
     "children": [
       {"name": "Front"}, {"name": "Back"},
       {"name": "Lamp", "components": [{"type": "Light"}, {"type": "AudioSource"}]}
     ]}
  ],
  "templates": [{"name": "Effect"}]
})";

// Covers the way from scene text to a working controller: nested records, references by path, a
// template, clips by name and lists. Values that differ from the defaults show that they really
// came from the file.
TEST(BikeControlSceneTest, ItsSettingsAndRecordsLoadFromASceneFile) {
    test::SceneScratch content;
    content.AddScene("Bike", kBikeScene);
    Engine engine({.scenes = ContentScenes(content.path())});
    engine.LoadScene("Bike");
    GameObject* bike = GameObject::Find("Bike");
    ASSERT_NE(bike, nullptr);
    auto* b = bike->GetComponent<BikeControl_MSK>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->controlMode, ControlMode_MSK::touch);
    EXPECT_TRUE(b->activeControl);
    // "Bike/Front" is a path from the scene's root, and the same child serves as wheel and axle
    // here.
    EXPECT_EQ(b->bikeWheels.wheels.wheelFront.get(), &bike->FindChild("Front")->transform());
    EXPECT_EQ(b->bikeWheels.wheels.AxleBack.get(), &bike->FindChild("Back")->transform());
    EXPECT_FLOAT_EQ(b->bikeWheels.setting.Radius, 0.35f);
    EXPECT_EQ(b->bikeWheels.setting.Weight, 500);
    ASSERT_EQ(b->bikeLights.brakeLights.size(), 1u);
    EXPECT_TRUE(b->bikeLights.brakeLights[0]);
    EXPECT_TRUE(b->bikeSounds.nitro);
    // A reference the scene does not mention stays empty and does not stop the scene from loading.
    EXPECT_FALSE(b->bikeSounds.IdleEngine);
    // The "@" in the scene text marks a template, not an object in the scene.
    EXPECT_TRUE(b->bikeParticles.brakeParticlePrefab);
    const BikeSetting& s = b->bikeSetting;
    EXPECT_TRUE(s.showNormalGizmos);
    ASSERT_EQ(s.hitGround.size(), 1u);
    EXPECT_EQ(s.hitGround[0].tag, "dirt");
    EXPECT_TRUE(s.hitGround[0].grounded);
    EXPECT_EQ(s.hitGround[0].brakeSound->name, "Skid");
    EXPECT_EQ(s.hitGround[0].groundSound->name, "Roll");
    EXPECT_EQ(s.hitGround[0].brakeColor, (Color{0.5, 0.4, 0.3, 1}));
    EXPECT_EQ(s.maxWheelie, 25);
    EXPECT_EQ(s.slipBrake, 4);
    EXPECT_EQ(s.shiftCentre, (Vector3{0, -0.5, 0.1}));
    EXPECT_FALSE(s.automaticGear);
    // The list in the scene replaces the default gears as a whole, leaving three entries with
    // reverse first.
    EXPECT_EQ(s.gears, (std::vector<float>{-8, 7, 5}));
    EXPECT_EQ(s.LimitForwardSpeed, 150);
    EXPECT_EQ(s.LimitBackwardSpeed, 30);
    // Set-up has already run as part of loading, and it found the wheels through the references.
    EXPECT_EQ(b->wheels.size(), 2u);
    EXPECT_TRUE(b->NeutralGear) << "a manual gearbox starts in neutral";
}

TEST(BikeControlSceneTest, AnUnknownControlModeIsRejected) {
    std::string text = kBikeScene;
    // Replaces seven characters, the word with its two quotes. If the text held no such word, find
    // would return npos and replace would throw outside the expectation, failing the test.
    text.replace(text.find("\"touch\""), 7, "\"swipe\"");
    test::SceneScratch content;
    content.AddScene("Bike", text);
    Engine engine({.scenes = ContentScenes(content.path())});
    EXPECT_ANY_THROW(engine.LoadScene("Bike"));
}

// ---- A ride on the wheel physics ----------------------------------------------------------------

class BikeRideTest : public BikeControlTest {
protected:
    // A ridden bike with a low top speed, to keep the ride short, and wheels of 100 kg: the
    // default 1000 kg wheels spin up so slowly that the bike needs half a minute to get going.
    BikeControl_MSK& Ridden() {
        // Simple mode lets the ride tests steer through the engine's axes and buttons, as a player
        // would.
        BikeControl_MSK& b = MakeBike({.mode = ControlMode_MSK::simple, .wheelWeight = 100});
        b.bikeSetting.LimitForwardSpeed = 40;
        // One second for the bike to settle. The record is cleared afterwards so that the landing
        // does not count as being airborne or as the lowest speed.
        Ride(60);
        ResetRecord();
        return b;
    }
    // Frames of a 60 Hz display; the physics steps at its own 50 Hz underneath.
    void Ride(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Runs a whole frame, with per-frame work as well as any physics steps that fall due.
            // At 60 frames and 50 steps a second, some frames have no step.
            engine.Frame(1 / 60.0);
            topGear = std::max(topGear, bike_->currentGear);
            topSpeed = std::max(topSpeed, static_cast<double>(bike_->speed));
            lowSpeed = std::min(lowSpeed, static_cast<double>(bike_->speed));
            // Once set, the flag stays set until ResetRecord, so a single frame off the ground is
            // enough to fail a test.
            airborne = airborne || !bike_->grounded;
        }
    }
    // Starts a new measuring window for speed and ground contact. topGear is left alone and keeps
    // the highest gear since the test began.
    void ResetRecord() {
        topSpeed = 0;
        // Higher than any speed the bike reaches, so the first frame replaces it.
        lowSpeed = 1e9;
        airborne = false;
    }
    int topGear = 0;
    double topSpeed = 0;
    double lowSpeed = 1e9;
    bool airborne = false;
};

TEST_F(BikeRideTest, ThrottleAcceleratesShiftsUpAndHoldsTheSpeedLimit) {
    BikeControl_MSK& b = Ridden();
    // At rest without throttle the automatic gearbox stays in gear 0.
    EXPECT_EQ(b.currentGear, 0);
    engine.input().SetAxis("Vertical", 1);
    Ride(120);
    EXPECT_GT(b.speed, 10) << "two seconds of throttle";
    EXPECT_GT(body->velocity.z, 3) << "forward";
    // Ten more seconds for the bike to go up through the gears and reach its limit of 40.
    Ride(600);
    EXPECT_GE(topGear, 3) << "the automatic gearbox shifted up";
    // Drops the acceleration from the record, so that lowSpeed and topSpeed describe just the
    // following ten seconds at the limit.
    ResetRecord();
    Ride(600);
    // A band of 3 either side of 40, because the limit works by cutting torque and braking, which
    // lets the speed swing around it.
    EXPECT_GT(lowSpeed, 37) << "held near the limit";
    EXPECT_LT(topSpeed, 43) << "held near the limit";
    EXPECT_NEAR(body->transform().position().x, 0, 0.5) << "straight on";
    EXPECT_FALSE(airborne);
}

TEST_F(BikeRideTest, SteeringTurnsTheBikeAndLeansItsBodyModelIntoTheTurn) {
    BikeControl_MSK& b = Ridden();
    engine.input().SetAxis("Vertical", 1);
    // Seven seconds of throttle bring the bike to speed, since turning needs motion.
    Ride(420);
    const double heading = body->transform().eulerAngles().y;
    engine.input().SetAxis("Horizontal", 1);
    Ride(60);
    // Turns the up vector by the model's local rotation. Its x part is positive for a lean to the
    // right; 0.1 corresponds to nearly 6 degrees.
    const Vector3 up = b.bikeSetting.MainBody->localRotation() * Vector3::up;
    EXPECT_GT(up.x, 0.1) << "leaning to the right, into the turn";
    EXPECT_GT(Mathf::DeltaAngle(heading, body->transform().eulerAngles().y), 5) << "turning right";
    // The lean belongs to the model, while the physics body keeps its roll within one degree.
    EXPECT_NEAR(Mathf::DeltaAngle(0, body->transform().eulerAngles().z), 0, 1) << "upright";
    engine.input().SetAxis("Horizontal", -1);
    // Two seconds, longer than the first turn, because the model first has to come back from its
    // lean to the right.
    Ride(120);
    const Vector3 left = b.bikeSetting.MainBody->localRotation() * Vector3::up;
    EXPECT_LT(left.x, -0.1) << "leaning to the left";
    EXPECT_FALSE(airborne);
}

TEST_F(BikeRideTest, AParkedBikeStandsStillAndItsTyresFallSilent) {
    BikeControl_MSK& b = Ridden();
    engine.input().SetAxis("Vertical", 1);
    Ride(300);
    ASSERT_GT(b.speed, 10);
    engine.input().SetAxis("Vertical", 0);
    // A kinematic body is no longer moved by forces, so the bike stops dead although its wheels
    // had been turning.
    body->SetKinematic(true);  // parked where it is, as getting off does
    // Half a second is left for the sounds of the ride to end before recording begins.
    Ride(30);
    EXPECT_EQ(b.speed, 0);
    TraceRecorder tyres;
    engine.trace().AddSink(tyres);
    Ride(600);
    engine.trace().RemoveSink(tyres);
    EXPECT_EQ(b.speed, 0);
    for (const TraceEvent& e : tyres.events) {
        // The tyre sources sit on objects named WheelParticle, so the path picks their events out
        // from those of the motor. The default of "" covers events without a path.
        const bool tyre = e.data.value("path", "").find("WheelParticle") != std::string::npos;
        // Fails on a play event of a tyre. A source switched on and off again by a standing bike
        // would show up here, even if it were silent at the end.
        EXPECT_FALSE(e.kind == "audio" && tyre && e.data.value("op", "") == "play")
            << e.data.dump();
    }
}

// Left standing, the bike sleeps: its body holds still, its wheels keep their ground and its steps
// change nothing, the motor idling on; the throttle wakes it and it rides off, and so does a ball
// dropped on it.
TEST_F(BikeRideTest, ABikeLeftStandingSleepsUntilItIsRiddenOrHit) {
    BikeControl_MSK& b = Ridden();
    Ride(600);
    ASSERT_TRUE(body->IsSleeping()) << "ten seconds standing";
    ASSERT_TRUE(Front().isGrounded());
    ASSERT_TRUE(Rear().isGrounded());
    // Position, compression and ground contact are noted while asleep, to be compared after two
    // more seconds.
    const Vector3 parked = body->transform().position();
    const double compression = Rear().compression();
    WheelHit hit;
    ASSERT_TRUE(Rear().GetGroundHit(hit));
    Ride(120);
    EXPECT_TRUE(body->IsSleeping());
    // Compared exactly, without a tolerance: a sleeping body must not move even by rounding.
    EXPECT_EQ(body->transform().position(), parked);
    // A wheel that went on working its spring under the sleeping body would change this value.
    EXPECT_EQ(Rear().compression(), compression);
    WheelHit kept;
    ASSERT_TRUE(Rear().GetGroundHit(kept));
    EXPECT_EQ(kept.point, hit.point);
    EXPECT_EQ(kept.force, hit.force) << "the wheel still carries the bike";
    EXPECT_TRUE(b.bikeSounds.IdleEngine->isPlaying());
    EXPECT_LT(b.speed, 0.05) << "as it stood when it fell asleep";

    engine.input().SetAxis("Vertical", 1);
    Ride(120);
    // The throttle alone has to wake the body, since a sleeping one does not react to what the
    // wheels would do.
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_GT(b.speed, 10) << "ridden off";
    engine.input().SetAxis("Vertical", 0);
    // Fifteen seconds for rolling to a stop and falling asleep again.
    Ride(900);
    ASSERT_TRUE(body->IsSleeping()) << "standing again";

    const Vector3 stopped = body->transform().position();
    // Placed relative to where the bike stopped, which is far from the origin after the ride.
    GameObject& ball = At("Ball", stopped + Vector3{0, 1.5, 0});
    Ball(ball, 0.3);
    Body(ball).mass = 50;
    Ride(60);
    EXPECT_FALSE(body->IsSleeping()) << "woken by the hit";
    EXPECT_GT((body->transform().position() - stopped).magnitude(), 1e-3) << "pushed";
}

// A gear key is read in the frame of its press, which need not have a physics step.
TEST_F(BikeRideTest, AGearKeyOnASleepingBikeShiftsAndWakesIt) {
    BikeControl_MSK& b =
        MakeBike({.automatic = false, .mode = ControlMode_MSK::simple, .wheelWeight = 100});
    // Eleven seconds without input, after which the bike sleeps in neutral, where a manual gearbox
    // starts.
    Ride(660);
    ASSERT_TRUE(body->IsSleeping());
    ASSERT_TRUE(b.NeutralGear);
    engine.input().SetKey("page up", true);
    // The key is down for this one short frame. Had the controller read it in the physics step,
    // the press would be lost.
    Frames(1, 0.001);  // too short for a physics step
    engine.input().SetKey("page up", false);
    EXPECT_EQ(b.currentGear, 1);
    EXPECT_FALSE(b.NeutralGear);
    // The change of gear wakes the body as well, so the new gear can act at the next step.
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(BikeRideTest, BrakingWithThrottleSlidesTheRearWheel) {
    BikeControl_MSK& b = Ridden();
    engine.input().SetAxis("Vertical", 1);
    Ride(300);
    ASSERT_NEAR(b.slip, 1, 0.05) << "full grip while riding";
    // The throttle stays fully open while the brake is held; the two together make the rear wheel
    // slide.
    engine.input().SetButton("Jump", true);
    Ride(150);
    // In two and a half seconds the slip climbs from 1 into the range of 2 to 3, still on its way
    // and not at its end value.
    EXPECT_GT(b.slip, 2) << "toward slipBrake";
    EXPECT_LT(b.slip, 3);
    // Grip is the inverse of the slip, lengthways and sideways: a slip of 2.5 leaves a stiffness
    // of 0.4.
    EXPECT_NEAR(Rear().forwardFriction.stiffness, 1 / b.slip, 1e-6);
    EXPECT_NEAR(Rear().sidewaysFriction.stiffness, 1 / b.slip, 1e-6);
    EXPECT_EQ(Front().forwardFriction.stiffness, 1) << "the front keeps its grip";
    // The hand brake puts 8000 on the rear wheel and cuts its torque, even with the throttle open.
    EXPECT_EQ(Rear().brakeTorque, 8000);
    EXPECT_EQ(Rear().motorTorque, 0);
    engine.input().SetButton("Jump", false);
    // The slip falls back gradually as well, so five seconds are given for the grip to return.
    Ride(300);
    EXPECT_LT(b.slip, 1.2) << "grip comes back";
    EXPECT_FALSE(airborne);
}

// ---- The ride heard
// ------------------------------------------------------------------------------

// The motor layers with their generated clips, mixed offline as the bike rides.
class BikeHeardTest : public BikeRideTest {
protected:
    // Has to match the 1/60 s frames of Ride, because each frame is given one sixtieth of a second
    // of sound. With another value the mix would run out of time with the recorded gears.
    static constexpr int kFramesPerSecond = 60;

    BikeHeardTest() {
        std::string error;
        // A loopback mixer renders into memory instead of a sound device, so the test can measure
        // the samples and needs no sound card.
        mixer = AlMixer::OpenLoopback(HEISTLINE_SOUNDS_DIR, error);
        // A constructor cannot stop the test, so the failure is noted here. The tests check the
        // pointer again before they use it.
        if (!mixer) ADD_FAILURE() << error;
    }
    // Registers a clip under the name of its sound file with the file's real length, so that
    // looping in the engine agrees with the samples the mixer plays. An unreadable file is
    // reported and gives a length of 0.
    const AudioClip* Generated(const std::string& name) {
        std::string error;
        const std::optional<WavData> wav =
            ReadWav(std::filesystem::path(HEISTLINE_SOUNDS_DIR) / (name + ".wav"), error);
        if (!wav) ADD_FAILURE() << error;
        return &engine.assets().AddAudioClip({name, wav ? wav->seconds() : 0});
    }
    // Frames heard; the gear and motor speed of each frame are kept.
    void RideHeard(int frames) {
        for (int i = 0; i < frames; ++i) {
            Ride(1);
            // One entry per frame, so an index divided by 60 is the time in the mix in seconds.
            gears.push_back(bike_->currentGear);
            rpms.push_back(bike_->motorRPM);
            // Gears and motor speeds are recorded even without a mixer; just the sound is skipped.
            if (!mixer) continue;
            // The mixer takes over the state of the sources first and then renders, so the sound
            // of a frame matches the gear recorded for it.
            mixer->Follow(engine);
            mixer->Render(mixer->rate() / kFramesPerSecond, mix);
        }
    }

    std::unique_ptr<AlMixer> mixer;
    // Grows with every frame heard and holds two channels, which is why SoundMeasure is given a 2.
    std::vector<std::int16_t> mix;
    std::vector<int> gears;
    std::vector<float> rpms;
};

TEST_F(BikeHeardTest, TheEnginePitchRisesAsTheBikeAcceleratesAndDropsAtEachShift) {
    BikeControl_MSK& b = MakeBike({.mode = ControlMode_MSK::simple, .wheelWeight = 600});
    b.bikeSetting.LimitForwardSpeed = 60;
    Ride(60);
    // MakeBike's clips are names without samples, so the motor's layers get real sounds before
    // anything is measured.
    b.bikeSounds.IdleEngine->SetClip(Generated("BikeIdle"));
    b.bikeSounds.LowEngine->SetClip(Generated("BikeLow"));
    b.bikeSounds.HighEngine->SetClip(Generated("BikeHigh"));
    engine.input().SetAxis("Vertical", 1);
    RideHeard(7 * kFramesPerSecond);
    // Comes before the first use of the mixer's rate, which would otherwise go through a null
    // pointer.
    ASSERT_TRUE(mixer);
    const SoundMeasure m(mix, 2, mixer->rate());
    // The motor's layers sit above 100 Hz (the idle layer hums below); a tenth of a second each.
    const auto pitch = [&](double from) {
        // Restricting the search to 100 to 1000 Hz keeps the idle hum from being taken for the
        // motor note.
        return m.DominantFrequency(from, from + 0.1, 100, 1000);
    };
    // Pulling away in first gear, the motor winds up.
    EXPECT_EQ(gears[30], 1);
    EXPECT_LT(pitch(0), 150);
    // Each reading has to be more than a tenth higher than the one 0.2 s before, so small wavering
    // does not pass as a rise.
    EXPECT_LT(pitch(0.2) * 1.1, pitch(0.4));
    EXPECT_LT(pitch(0.4) * 1.1, pitch(0.6));
    // Every shift up: the motor note drops while the gear changes and comes back after.
    int shifts = 0;
    // Stops half a second before the end, since the last reading after a shift runs to 0.45 s past
    // it. With 420 frames, i stays below 390, and the latest reading ends before 6.95 s of the 7
    // s.
    for (std::size_t i = 1; i < gears.size() - kFramesPerSecond / 2; ++i) {
        // Skips frames where the gear stays or falls, and the change from 0 to 1, which has no
        // riding note before it to compare with.
        if (gears[i] <= gears[i - 1] || gears[i - 1] < 1) continue;  // not the pull-away
        ++shifts;
        const double at = static_cast<double>(i) / kFramesPerSecond;
        SCOPED_TRACE(testing::Message() << "shift to gear " << gears[i] << " at " << at << " s");
        // Taken from 0.3 to 0.2 s ahead of the shift, clear of the change itself.
        const double before = pitch(at - 0.3);
        // A note of 400 Hz before the shift, for example, has to fall below 240 Hz.
        EXPECT_LT(pitch(at + 0.05), before * 0.6) << "drops at the shift";
        // The same note then has to be back within 360 to 440 Hz.
        EXPECT_NEAR(pitch(at + 0.35), before, before * 0.1) << "back once the gear is in";
    }
    // Guards against a ride without shifts, in which the loop would check nothing.
    EXPECT_GE(shifts, 3);
}

TEST_F(BikeHeardTest, AtItsRevLimiterTheMotorHoldsItsPitch) {
    // A manual gearbox held in first gear at full throttle: the motor runs into its limiter, which
    // drops it from 5500 to 5200 whenever it passes 5500.
    BikeControl_MSK& b =
        MakeBike({.automatic = false, .mode = ControlMode_MSK::simple, .wheelWeight = 600});
    // Set high so that the motor reaches its own limit in first gear before the speed limit cuts
    // the torque.
    b.bikeSetting.LimitForwardSpeed = 200;
    Ride(60);
    b.bikeSounds.IdleEngine->SetClip(Generated("BikeIdle"));
    b.bikeSounds.LowEngine->SetClip(Generated("BikeLow"));
    b.bikeSounds.HighEngine->SetClip(Generated("BikeHigh"));
    b.ShiftUp();  // neutral to first
    ASSERT_EQ(b.currentGear, 1);
    engine.input().SetAxis("Vertical", 1);
    bool cut = false;
    // Rides frame by frame until the limiter acts, for ten seconds at most, so a motor that never
    // gets there ends in a failure and not in an endless loop.
    for (int i = 0; i < 10 * kFramesPerSecond && !cut; ++i) {
        const float before = b.motorRPM;
        Ride(1);
        // The limiter takes the motor from above 5500 to 5200, a fall of more than 300. A
        // threshold of 100 catches that and lets small dips pass.
        cut = b.motorRPM < before - 100;
    }
    ASSERT_TRUE(cut) << "the motor ran into its limiter";
    // Marks where the following two seconds begin in the mix, so that just the sound at the
    // limiter is measured.
    const std::size_t from = mix.size();
    RideHeard(2 * kFramesPerSecond);
    ASSERT_TRUE(mixer);
    EXPECT_EQ(b.currentGear, 1);
    // Every step the motor overruns 5500 and the limiter drops it back.
    for (std::size_t i = 0; i < rpms.size(); ++i) {
        // rpms is filled by RideHeard alone, so these frames are the ones at the limiter and not
        // the run-up to it.
        EXPECT_GE(rpms[i], 5200) << "at the limiter, frame " << i;
        EXPECT_LE(rpms[i], 5500) << "at the limiter, frame " << i;
    }
    const std::vector<std::int16_t> held(mix.begin() + static_cast<std::ptrdiff_t>(from),
                                         mix.end());
    const SoundMeasure m(held, 2, mixer->rate());
    const auto pitch = [&](double at) { return m.DominantFrequency(at, at + 0.1, 100, 1000); };
    // The first fifth of a second is left out of the comparison, and the note that follows is the
    // measure for the rest.
    const double first = pitch(0.2);
    EXPECT_GT(first, 400) << "the high layer near its top note";
    // The last reading starts at about 1.8 s and ends a tenth later, inside the two seconds
    // recorded.
    for (double at = 0.2; at < 1.85; at += 0.1) {
        SCOPED_TRACE(testing::Message() << at << " s into the hold");
        // The motor speed swings by up to 300 rpm at the limiter, about 5 percent of 5500, and the
        // note heard has to stay within the same share of the first reading.
        EXPECT_NEAR(pitch(at), first, first * 0.05) << "no drop, no warble";
    }
}

}  // namespace
}  // namespace hl
