// Wheels on a box body over a ground box: the suspension carries it at its rest height, the tyres
// drive, brake, steer and hold it sideways through their friction curves, and a wheel in the air
// reports no ground.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/PhysicsTest.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"
#include "support/SceneFixtures.h"

namespace hl {
namespace {

constexpr double kMass = 1000;
constexpr double kGravity = 9.81;

class WheelColliderTest : public PhysicsTest {
protected:
    // A 1000 kg box on four wheels mounted at its centre height; index 0, 1 front, 2, 3 rear.
    void Car(double height = 0.7) {
        Floor().transform().SetLocalScale({10, 1, 10});
        GameObject& car = At("Car", {0, height, 0});
        Box(car, {1.6, 0.4, 3.6});
        body = &Body(car);
        body->mass = kMass;
        const std::array<Vector3, 4> mounts{Vector3{-0.8, 0, 1.4}, Vector3{0.8, 0, 1.4},
                                            Vector3{-0.8, 0, -1.4}, Vector3{0.8, 0, -1.4}};
        for (std::size_t i = 0; i < mounts.size(); ++i) {
            GameObject& mount = Create("Wheel", &car);
            mount.transform().SetLocalPosition(mounts[i]);
            wheels[i] = &mount.AddComponent<WheelCollider>();
        }
    }
    void Settle() { Steps(200); }
    [[nodiscard]] double Speed() const { return body->velocity.magnitude(); }
    // The axle speed of a wheel rolling without slip at this ground speed.
    [[nodiscard]] static double RollingRpm(double speed) {
        return speed / 0.5 * 60 / (2 * std::numbers::pi);
    }

    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};
};

TEST_F(WheelColliderTest, TheSuspensionCarriesTheBodyAtItsRestHeight) {
    Car();
    Settle();
    // Each spring holds a quarter of the weight beyond its target position of half the travel.
    const double load = kMass * kGravity / 4;
    const double compression = 0.5 * 0.3 + load / 35000;
    const double height = 0.5 + (0.3 - compression);
    EXPECT_NEAR(body->transform().position().y, height, 0.005);
    EXPECT_LT(Speed(), 0.01);
    for (WheelCollider* wheel : wheels) {
        ASSERT_TRUE(wheel->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        // Bullet's ray against a box is good to a few millimetres, k times that in force.
        EXPECT_NEAR(hit.force, load, load * 0.05);
        EXPECT_NEAR(wheel->compression(), compression, 0.005);
        EXPECT_NEAR(hit.point.y, 0, 5e-3);
        EXPECT_NEAR(hit.normal.y, 1, 1e-6);
        EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
        Vector3 hub;
        Quaternion turn;
        wheel->GetWorldPose(hub, turn);
        EXPECT_NEAR(hub.y, 0.5, 0.005);
    }
}

TEST_F(WheelColliderTest, MotorTorqueDrivesItForwardAndTheRpmFollows) {
    Car();
    Settle();
    wheels[2]->motorTorque = wheels[3]->motorTorque = 400;
    Steps(100);
    // 800 N·m at 0.5 m is 1600 N on 1000 kg for 2 s, less what spins up the wheels.
    EXPECT_GT(body->velocity.z, 2.6);
    EXPECT_LT(body->velocity.z, 3.3);
    EXPECT_LT(std::abs(body->velocity.x), 0.01);
    // The driven tyres slip a little to push; the others roll.
    const double rolling = RollingRpm(body->velocity.z);
    for (WheelCollider* wheel : wheels) EXPECT_NEAR(wheel->rpm(), rolling, 0.1 * rolling);
    EXPECT_NEAR(wheels[0]->rpm(), rolling, 0.02 * rolling);
    WheelHit hit;
    ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, 0);  // the driven tyre turns faster than the ground goes by
}

TEST_F(WheelColliderTest, BrakeTorqueStopsIt) {
    Car();
    Settle();
    body->velocity = {0, 0, 10};
    Steps(50);
    EXPECT_GT(body->velocity.z, 9);
    EXPECT_NEAR(wheels[0]->rpm(), RollingRpm(body->velocity.z), 3);
    for (WheelCollider* wheel : wheels) wheel->brakeTorque = 1500;
    Steps(25);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0);  // braking: the tyre turns slower than the ground goes by
    Steps(200);
    EXPECT_LT(Speed(), 0.02);
    for (WheelCollider* wheel : wheels) EXPECT_LT(std::abs(wheel->rpm()), 1);
    const double stoppedAt = body->transform().position().z;
    EXPECT_GT(stoppedAt, 12);
    EXPECT_LT(stoppedAt, 25);
}

TEST_F(WheelColliderTest, SteeringTurnsIt) {
    for (const double steer : {20.0, -20.0}) {
        SCOPED_TRACE(steer);
        engine.ResetScene("Steer");
        Car();
        Settle();
        body->velocity = {0, 0, 6};
        Steps(10);
        wheels[0]->steerAngle = wheels[1]->steerAngle = steer;
        Steps(50);
        const Vector3 heading = body->transform().forward();
        // A positive angle turns right, toward +x, and the velocity follows the heading.
        EXPECT_GT(heading.x * std::copysign(1.0, steer), 0.3);
        EXPECT_GT(body->velocity.x * std::copysign(1.0, steer), 1);
        EXPECT_GT(Vector3::Dot(body->velocity.normalized(), heading), 0.97);
    }
}

TEST_F(WheelColliderTest, AWheelInTheAirIsNotGroundedAndHasNoGroundHit) {
    Car(/*height=*/3);
    Steps(1);
    WheelHit hit;
    hit.force = -1;
    for (WheelCollider* wheel : wheels) {
        EXPECT_FALSE(wheel->isGrounded());
        EXPECT_FALSE(wheel->GetGroundHit(hit));
    }
    EXPECT_EQ(hit.force, -1);
    // A wheel spins up freely on its own inertia: 50 N·m on 20 kg·0.25 m²/2 for 0.1 s.
    wheels[0]->motorTorque = 50;
    Steps(5);
    EXPECT_NEAR(wheels[0]->rpm(), 50 / 2.5 * 0.1 * 60 / (2 * std::numbers::pi), 1);
    Steps(150);
    EXPECT_TRUE(wheels[1]->isGrounded());
    wheels[1]->SetEnabled(false);
    EXPECT_FALSE(wheels[1]->isGrounded());
    EXPECT_FALSE(wheels[1]->GetGroundHit(hit));
    EXPECT_EQ(PhysicsWorld::Of(engine).wheelCount(), 3u);
}

TEST_F(WheelColliderTest, AWheelWhoseHubSankBelowTheGroundStillFindsItAndLiftsTheBody) {
    // Hubs mounted 0.1 m below the body's lowest point; the body dropped onto its underside, so
    // the hubs are under the ground's top while the tyres still reach out of it.
    Car(/*height=*/0.2);
    for (WheelCollider* wheel : wheels) {
        Transform& mount = wheel->transform();
        mount.SetLocalPosition(mount.localPosition() + Vector3{0, -0.3, 0});
    }
    Steps(1);
    for (WheelCollider* wheel : wheels) {
        EXPECT_TRUE(wheel->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0, 5e-3);
        EXPECT_EQ(wheel->compression(), wheel->suspensionDistance);
    }
    Settle();
    // Back on its springs: the hubs ride at the radius over the ground.
    const double compression = 0.5 * 0.3 + kMass * kGravity / 4 / 35000;
    EXPECT_NEAR(body->transform().position().y, 0.3 + 0.5 + (0.3 - compression), 0.01);
    for (WheelCollider* wheel : wheels) EXPECT_TRUE(wheel->isGrounded());
}

TEST_F(WheelColliderTest, SidewaysVelocityMakesASidewaysSlipAndARestoringForce) {
    Car();
    Settle();
    body->velocity = {2, 0, 0};
    Steps(1);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_GT(hit.sidewaysSlip, 1);  // 2 m/s across a standing tyre
    EXPECT_NEAR(hit.sidewaysDir.x, 1, 1e-6);
    // Held back at about the asymptote's share of the weight, 0.75 g.
    Steps(1);
    EXPECT_NEAR(body->velocity.x, 2 - 0.75 * kGravity * 2 * kStep, 0.1);
    Steps(40);
    EXPECT_LT(std::abs(body->velocity.x), 0.01);
    EXPECT_LT(std::abs(body->transform().position().x), 0.5);
}

TEST_F(WheelColliderTest, ABikeHeldUprightRidesOnTwoWheelsAndTurns) {
    Floor().transform().SetLocalScale({10, 1, 10});
    GameObject& bike = At("Bike", {0, 0.45, 0});
    Box(bike, {0.4, 0.5, 1.8});
    body = &Body(bike);
    body->mass = 250;
    body->constraints = kFreezeRotationX | kFreezeRotationZ;
    std::array<WheelCollider*, 2> pair{};
    for (std::size_t i = 0; i < pair.size(); ++i) {
        GameObject& mount = Create("Wheel", &bike);
        mount.transform().SetLocalPosition({0, 0, i == 0 ? 0.75 : -0.75});
        pair[i] = &mount.AddComponent<WheelCollider>();
        pair[i]->radius = 0.3;
        pair[i]->suspensionDistance = 0.2;
    }
    Steps(100);
    ASSERT_TRUE(pair[0]->isGrounded() && pair[1]->isGrounded());
    pair[1]->motorTorque = 150;
    Steps(100);
    EXPECT_GT(body->velocity.z, 3);
    EXPECT_NEAR(pair[0]->rpm(), body->velocity.z / 0.3 * 60 / (2 * std::numbers::pi), 5);
    pair[1]->motorTorque = 0;
    pair[0]->steerAngle = -15;
    Steps(50);
    EXPECT_LT(body->transform().forward().x, -0.2);
    EXPECT_LT(body->velocity.x, -0.5);
}

TEST_F(WheelColliderTest, UnusableSettingsAreWarnedOnceAndKeepTheSimulationFinite) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    Car();
    wheels[0]->radius = -1;
    wheels[1]->motorTorque = std::nan("");
    wheels[2]->mass = 0;
    Steps(100);
    int warnings = 0;
    for (const TraceEvent& e : recorder.events) warnings += e.kind == "warning";
    EXPECT_EQ(warnings, 3);
    const Vector3 p = body->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(wheels[1]->rpm()));
    EXPECT_TRUE(std::isfinite(wheels[2]->rpm()));
    engine.trace().RemoveSink(recorder);
}

struct CurvePoint {
    double slip;
    double forward;
    double sideways;
};

TEST(WheelFrictionCurveTest, TheDefaultCurvesPassThroughTheirKeySlips) {
    const WheelCollider wheel;
    const CurvePoint points[] = {
        {0, 0, 0},
        {0.2, 0.75, 1},
        {0.4, 1, 22.0 / 27},
        {-0.4, 1, 22.0 / 27},
        {0.5, 0.921875, 0.75},
        {0.6, 0.75, 0.75},
        {0.8, 0.5, 0.75},
        {3, 0.5, 0.75},
    };
    for (const CurvePoint& p : points) {
        SCOPED_TRACE(p.slip);
        EXPECT_NEAR(wheel.forwardFriction.Evaluate(p.slip), p.forward, 1e-9);
        EXPECT_NEAR(wheel.sidewaysFriction.Evaluate(p.slip), p.sideways, 1e-9);
    }
    WheelFrictionCurve stiff = wheel.forwardFriction;
    stiff.stiffness = 2;
    EXPECT_NEAR(stiff.Evaluate(0.4), 2, 1e-9);
    EXPECT_NEAR(stiff.Evaluate(0.8), 1, 1e-9);
}

TEST(WheelFrictionCurveTest, TheCurveRisesToTheExtremumAndSettlesOnTheAsymptote) {
    const WheelFrictionCurve curve;
    double last = 0;
    for (double s = 0.02; s <= 0.4; s += 0.02) {
        const double v = curve.Evaluate(s);
        EXPECT_GT(v, last) << s;
        last = v;
    }
    for (double s = 0.42; s <= 0.8; s += 0.02) {
        const double v = curve.Evaluate(s);
        EXPECT_LT(v, last) << s;
        last = v;
    }
    EXPECT_EQ(curve.Evaluate(std::nan("")), 0);
}

const char* const kWheelScene = R"({
  "objects": [
    {"name": "Bike", "components": [
      {"type": "WheelCollider", "fields": {
        "center": [0, 0.1, 0], "radius": 0.3, "mass": 1000, "wheelDampingRate": 1,
        "suspensionDistance": 0.2, "forceAppPointDistance": 0.1,
        "suspensionSpring": {"spring": 20000, "damper": 2000, "targetPosition": 0.4},
        "forwardFriction": {"extremumSlip": 0.3, "extremumValue": 1.2, "asymptoteSlip": 0.9,
                            "asymptoteValue": 0.6, "stiffness": 1.5},
        "sidewaysFriction": {"extremumSlip": 0.25, "extremumValue": 1.1, "asymptoteSlip": 0.6,
                             "asymptoteValue": 0.7, "stiffness": 0.5},
        "motorTorque": 12, "brakeTorque": 34, "steerAngle": -15}}
    ]}
  ]
})";

TEST(WheelColliderSceneTest, EveryFieldLoadsFromASceneFile) {
    test::SceneScratch content;
    content.AddScene("Wheel", kWheelScene);
    Engine engine({.scenes = ContentScenes(content.path())});
    engine.LoadScene("Wheel");
    GameObject* bike = GameObject::Find("Bike");
    ASSERT_NE(bike, nullptr);
    auto* wheel = bike->GetComponent<WheelCollider>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->center, (Vector3{0, 0.1, 0}));
    EXPECT_EQ(wheel->radius, 0.3);
    EXPECT_EQ(wheel->mass, 1000);
    EXPECT_EQ(wheel->wheelDampingRate, 1);
    EXPECT_EQ(wheel->suspensionDistance, 0.2);
    EXPECT_EQ(wheel->forceAppPointDistance, 0.1);
    EXPECT_EQ(wheel->suspensionSpring.spring, 20000);
    EXPECT_EQ(wheel->suspensionSpring.damper, 2000);
    EXPECT_EQ(wheel->suspensionSpring.targetPosition, 0.4);
    EXPECT_EQ(wheel->forwardFriction.extremumSlip, 0.3);
    EXPECT_EQ(wheel->forwardFriction.extremumValue, 1.2);
    EXPECT_EQ(wheel->forwardFriction.asymptoteSlip, 0.9);
    EXPECT_EQ(wheel->forwardFriction.asymptoteValue, 0.6);
    EXPECT_EQ(wheel->forwardFriction.stiffness, 1.5);
    EXPECT_EQ(wheel->sidewaysFriction.extremumSlip, 0.25);
    EXPECT_EQ(wheel->sidewaysFriction.extremumValue, 1.1);
    EXPECT_EQ(wheel->sidewaysFriction.asymptoteSlip, 0.6);
    EXPECT_EQ(wheel->sidewaysFriction.asymptoteValue, 0.7);
    EXPECT_EQ(wheel->sidewaysFriction.stiffness, 0.5);
    EXPECT_EQ(wheel->motorTorque, 12);
    EXPECT_EQ(wheel->brakeTorque, 34);
    EXPECT_EQ(wheel->steerAngle, -15);
}

}  // namespace
}  // namespace hl
