// A wheel's visible model on the loaded car: parked, it stands where the tyre meets the ground,
// not at the top of the suspension; driven, it rolls with the wheel's spin and turns with its
// steering.
#include <gtest/gtest.h>

#include <string>

#include "platform/kits/car/CarScene.h"
#include "platform/math/MathPrinters.h"
#include "platform/render/WheelVisual.h"

namespace hl::test {
namespace {

class WheelVisualTest : public CarSceneTest {
protected:
    WheelVisualTest() {
        // The controller poses its models itself while it drives; these stand apart from it.
        car->frontLeftModel = nullptr;
        car->frontRightModel = nullptr;
        car->rearLeftModel = nullptr;
        car->rearRightModel = nullptr;
        for (const char* w : kWheels) Model(w).gameObject().AddComponent<WheelVisual>();
    }
    [[nodiscard]] static Transform& Model(const char* wheel) {
        return GameObject::Find(std::string("Vehicles/Sedan/Wheels/") + wheel + "/Model")
            ->transform();
    }
    static constexpr const char* kWheels[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
};

TEST_F(WheelVisualTest, AParkedCarStandsOnItsTyres) {
    Seconds(2);
    for (const char* w : kWheels) {
        SCOPED_TRACE(w);
        const WheelCollider& wheel = Wheel(w);
        ASSERT_TRUE(wheel.isGrounded());
        EXPECT_NEAR(Model(w).position().y, wheel.radius, 0.02)
            << "the hub a radius above the ground";
        EXPECT_LT(Model(w).position().y, wheel.transform().position().y - 0.05)
            << "below the top of the suspension";
        EXPECT_EQ(Model(w).gameObject().GetComponent<WheelVisual>()->shownWheel(), &wheel);
    }
}

TEST_F(WheelVisualTest, DrivenItRollsWithTheSpinAndTurnsWithTheSteering) {
    HandOver();
    Seconds(1);
    const Vector3 upBefore = Model("RearLeft").up();
    Axes(1);
    Steps(10);
    ASSERT_GT(Wheel("RearLeft").rpm(), 10);
    EXPECT_GT(Vector3::Angle(Model("RearLeft").up(), upBefore), 5) << "rolled about the axle";
    Vector3 hub;
    Quaternion turn;
    Wheel("RearLeft").GetWorldPose(hub, turn);
    EXPECT_EQ(Model("RearLeft").position(), hub);
    EXPECT_EQ(Model("RearLeft").rotation(), turn);

    Axes(0, 1);
    Steps(20);
    const double steer = Wheel("FrontLeft").steerAngle;
    ASSERT_GT(steer, 5);
    Vector3 axle = Model("FrontLeft").right();
    axle.y = 0;
    Vector3 carAxle = carObject->transform().right();
    carAxle.y = 0;
    EXPECT_NEAR(Vector3::SignedAngle(carAxle, axle, Vector3::up), steer, 0.5)
        << "the front wheel turns by the steer angle";
}

}  // namespace
}  // namespace hl::test
