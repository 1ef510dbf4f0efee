// The car on four wheels over a real ground box: throttle, brake and reverse, steering, the hand
// brake, the top speed, the engine and the enable switch that hands the car to the player.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kits/car/CarController.h"
#include "platform/kits/car/CarScene.h"
#include "platform/math/Mathf.h"
#include "platform/ui/HoldButton.h"

namespace hl::test {
namespace {

class CarControllerTest : public CarSceneTest {
protected:
    CarControllerTest() { Seconds(2); }  // the car settles on its springs
    [[nodiscard]] double Heading() const {
        const Vector3 f = forward();
        return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
};

TEST_F(CarControllerTest, TheLoadedCarRestsOnItsFourWheels) {
    for (const char* wheel : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
        SCOPED_TRACE(wheel);
        EXPECT_TRUE(Wheel(wheel).isGrounded());
    }
    EXPECT_LT(body->velocity.magnitude(), 0.05);
    EXPECT_NEAR(forward().z, 1, 1e-3);
}

TEST_F(CarControllerTest, ThrottleRaisesTheSpeedWhichIsKmhOfTheBodyVelocity) {
    HandOver();
    Axes(1);
    Seconds(1);
    const float early = car->speed;
    Seconds(3);
    EXPECT_GT(early, 5);
    EXPECT_GT(car->speed, early + 20);
    EXPECT_NEAR(car->speed, 3.6 * body->velocity.magnitude(), 1e-3);
    // Straight ahead along the car's forward.
    EXPECT_GT(position().z, 10);
    EXPECT_LT(std::abs(position().x), 0.5);
    EXPECT_GT(car->forwardSpeed(), 0);
    // All four wheels drive, each within what its tyre grips with.
    for (const char* wheel : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
        SCOPED_TRACE(wheel);
        WheelHit hit;
        ASSERT_TRUE(Wheel(wheel).GetGroundHit(hit));
        EXPECT_GT(Wheel(wheel).motorTorque, 0);
        EXPECT_GT(hit.forwardSlip, -Wheel(wheel).forwardFriction.asymptoteSlip);
    }
}

TEST_F(CarControllerTest, BrakingStopsTheCarAndHoldingTheBrakeThenReverses) {
    HandOver();
    SpeedUpTo(60);
    ASSERT_GE(car->speed, 60);
    const double brakingAt = position().z;
    Axes(-1);
    double lowest = car->forwardSpeed();
    for (int i = 0; i < 500 && car->speed > 1; ++i) {
        Steps(1);
        lowest = std::min(lowest, car->forwardSpeed());
    }
    EXPECT_LE(car->speed, 1);
    EXPECT_GT(lowest, -0.5);  // the brake stops it; it does not throw it backwards
    // 60 km/h stops within a sensible distance, and not instantly either.
    EXPECT_GT(position().z - brakingAt, 8);
    EXPECT_LT(position().z - brakingAt, 45);
    Seconds(3);
    EXPECT_LT(car->forwardSpeed(), -1.5);  // still held: it now reverses
    EXPECT_LE(car->speed, car->reverseTopSpeed + 1);
}

TEST_F(CarControllerTest, SteeringTurnsTheHeadingTowardTheSideSteered) {
    for (const double steer : {1.0, -1.0}) {
        SCOPED_TRACE(steer);
        engine.LoadScene("Drive");
        carObject = GameObject::Find("Vehicles/Sedan");
        car = carObject->GetComponent<CarController>();
        body = carObject->GetComponent<Rigidbody>();
        Seconds(1);
        HandOver();
        SpeedUpTo(30);
        Axes(0.3, steer);
        Seconds(2);
        // Positive steer turns right: the heading grows and the car drifts to +x.
        EXPECT_GT(Heading() * steer, 25);
        EXPECT_GT(position().x * steer, 2);
        EXPECT_GT(Wheel("FrontLeft").steerAngle * steer, 0);
        EXPECT_EQ(Wheel("RearLeft").steerAngle, 0);
        ReleaseAxes();
    }
}

TEST_F(CarControllerTest, ADisabledControllerIgnoresTheAxesAndHoldsTheCar) {
    car->StartEngine();  // engine running, but the car is not handed to the player
    Axes(1, 1, false);
    Seconds(2);
    EXPECT_LT(body->velocity.magnitude(), 0.05);
    EXPECT_LT(std::abs(position().z), 0.05);
    for (const char* wheel : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
        SCOPED_TRACE(wheel);
        EXPECT_EQ(Wheel(wheel).motorTorque, 0);
        EXPECT_EQ(Wheel(wheel).brakeTorque, car->holdBrakeTorque);
    }
    // Handed over, it drives; taken back while moving, it brakes to a stop by itself.
    HandOver();
    SpeedUpTo(30);
    car->SetEnabled(false);
    Axes(1);
    Seconds(4);
    EXPECT_LT(body->velocity.magnitude(), 0.1);
    EXPECT_EQ(Wheel("RearLeft").motorTorque, 0);
}

TEST_F(CarControllerTest, WithTheEngineOffThereIsNoDrive) {
    car->SetEnabled(true);
    ASSERT_FALSE(car->isEngineRunning());
    Axes(1);
    Seconds(2);
    EXPECT_LT(body->velocity.magnitude(), 0.05);
    EXPECT_EQ(Wheel("RearLeft").motorTorque, 0);
    car->StartEngine();
    Seconds(2);
    EXPECT_GT(car->speed, 10);
    // Switched off at speed: no more drive, and the parked car's brakes bring it to rest.
    car->StopEngine();
    Seconds(4);
    EXPECT_LT(car->speed, 0.5);
    EXPECT_EQ(Wheel("RearRight").motorTorque, 0);
}

TEST_F(CarControllerTest, TheTopSpeedCapsTheDrive) {
    car->topSpeed = 50;
    HandOver();
    Axes(1);
    Seconds(12);
    EXPECT_GT(car->speed, 44);
    EXPECT_LT(car->speed, 52);
}

TEST_F(CarControllerTest, TheHandBrakeLocksTheRearWheelsAndLetsTheTailSlide) {
    HandOver();
    SpeedUpTo(50);
    const double grip = Wheel("RearLeft").sidewaysFriction.stiffness;
    Axes(0, 0.6, true);
    Steps(5);
    EXPECT_GE(Wheel("RearLeft").brakeTorque, car->handBrakeTorque);
    EXPECT_LT(Wheel("RearLeft").sidewaysFriction.stiffness, grip);
    EXPECT_EQ(Wheel("FrontLeft").brakeTorque, car->idleBrakeTorque);
    Seconds(1);
    // Released, the rear tyres get their grip back exactly.
    Axes(0);
    Steps(1);
    EXPECT_EQ(Wheel("RearLeft").sidewaysFriction.stiffness, grip);
    EXPECT_EQ(Wheel("RearRight").sidewaysFriction.stiffness, grip);
}

TEST_F(CarControllerTest, InTouchModeTheLayerDrivesAndTheAxesDoNot) {
    car->controlMode = CarInputMode::touch;
    HandOver();
    Axes(1);
    Seconds(1);
    EXPECT_LT(car->speed, 0.5);
    Axes(0);
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    GameObject* layer = canvas->FindChild("CarCanvas");
    ASSERT_NE(layer, nullptr);
    layer->SetActive(true);
    auto* pedal = layer->FindChild("Accelerate")->GetComponent<HoldButton>();
    auto* right = layer->FindChild("Right")->GetComponent<HoldButton>();
    ASSERT_TRUE(pedal->Press());
    ASSERT_TRUE(right->Press());
    Seconds(3);
    EXPECT_GT(car->speed, 15);
    EXPECT_GT(car->steerInput(), 0.99);
    EXPECT_GT(position().x, 1);
    pedal->Release();
    right->Release();
    Steps(1);
    EXPECT_EQ(car->throttleInput(), 0);
    EXPECT_EQ(car->steerInput(), 0);
}

TEST_F(CarControllerTest, TheVisibleWheelsSitWhereTheirWheelsAreAndTurnWithThem) {
    HandOver();
    Axes(1, 1);
    Seconds(1);
    Vector3 hub;
    Quaternion turn;
    Wheel("FrontLeft").GetWorldPose(hub, turn);
    const Transform& model = GameObject::Find("Vehicles/Sedan/Wheels/FrontLeft/Model")->transform();
    EXPECT_LT(Vector3::Distance(model.position(), hub), 1e-6);
    EXPECT_LT(Quaternion::Angle(model.rotation(), turn), 1e-3);
    EXPECT_GT(Quaternion::Angle(model.rotation(), carObject->transform().rotation()), 5);
}

TEST_F(CarControllerTest, ACarMissingSomeOfItsWheelsSaysSoOnceAndDrivesOnTheRest) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    car->frontLeftWheel = nullptr;
    HandOver();
    Axes(1);
    Seconds(1);
    int warnings = 0;
    for (const TraceEvent& e : recorder.events)
        if (e.kind == "warning" &&
            e.data["message"].get<std::string>().find("CarController") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_GT(car->speed, 5);
    engine.trace().RemoveSink(recorder);
}

}  // namespace
}  // namespace hl::test
