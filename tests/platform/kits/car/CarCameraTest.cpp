// The chase camera: behind and above the car it is given, looking at it, easing after a turn
// rather than jumping, and standing still without a target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/car/CarCamera.h"
#include "platform/math/Quaternion.h"

namespace hl {
namespace {

constexpr double kFrame = 1.0 / 60;

class CarCameraTest : public ::testing::Test {
protected:
    CarCameraTest() {
        engine.ResetScene("Chase");
        car = &engine.activeScene().CreateObject("Car");
        rig = &engine.activeScene().CreateObject("CarCameraRig");
        camera = &rig->AddComponent<CarCamera>();
    }
    void Frames(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) engine.Frame(kFrame);
    }
    // Where the camera settles for a car at `position` heading `yaw` degrees.
    [[nodiscard]] Vector3 Behind(const Vector3& position, double yaw) const {
        return position + Quaternion::Euler(0, yaw, 0) * Vector3::back * camera->distance +
               Vector3::up * camera->height;
    }
    [[nodiscard]] double LookError() const {
        const Vector3 look = car->transform().position() + Vector3::up * camera->lookAtHeight;
        const Vector3 to = (look - rig->transform().position()).normalized();
        return std::acos(std::clamp(Vector3::Dot(rig->transform().forward(), to), -1.0, 1.0));
    }

    Engine engine;
    GameObject* car = nullptr;
    GameObject* rig = nullptr;
    CarCamera* camera = nullptr;
};

TEST_F(CarCameraTest, ItTakesItsPlaceBehindANewCarAtOnceAndLooksAtIt) {
    for (const double yaw : {0.0, 90.0, -135.0}) {
        SCOPED_TRACE(yaw);
        car->transform().SetPositionAndRotation({10, 1, -5}, Quaternion::Euler(0, yaw, 0));
        camera->SetTarget(car);
        engine.Frame(kFrame);
        EXPECT_LT(Vector3::Distance(rig->transform().position(), Behind({10, 1, -5}, yaw)), 1e-6);
        EXPECT_LT(LookError(), 1e-6);
    }
}

TEST_F(CarCameraTest, AfterATurnItEasesRoundBehindTheCar) {
    car->transform().SetPosition({0, 0, 0});
    camera->SetTarget(car);
    engine.Frame(kFrame);
    car->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    engine.Frame(kFrame);
    // One frame later it has moved only a little of the way round.
    const double moved = Vector3::Distance(rig->transform().position(), Behind({}, 0));
    const double gap = Vector3::Distance(Behind({}, 0), Behind({}, 90));
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 0.2 * gap);
    EXPECT_LT(LookError(), 1e-6);  // it never loses sight of the car
    Frames(4);
    EXPECT_LT(Vector3::Distance(rig->transform().position(), Behind({}, 90)), 0.05);
}

TEST_F(CarCameraTest, ItKeepsUpWithACarDrivingAway) {
    camera->SetTarget(car);
    engine.Frame(kFrame);
    for (double t = 0; t < 5; t += kFrame) {
        car->transform().Translate({0, 0, 20 * kFrame});  // 72 km/h along +z
        engine.Frame(kFrame);
    }
    const Vector3 offset = rig->transform().position() - car->transform().position();
    EXPECT_LT(offset.z, -camera->distance * 0.9);  // behind
    EXPECT_GT(offset.z, -camera->distance * 1.8);  // but not left far behind
    EXPECT_NEAR(offset.y, camera->height, 0.01);
}

TEST_F(CarCameraTest, WithoutATargetItStaysWhereItIs) {
    rig->transform().SetPositionAndRotation({3, 4, 5}, Quaternion::Euler(10, 20, 0));
    Frames(0.5);
    EXPECT_EQ(rig->transform().position(), (Vector3{3, 4, 5}));
    camera->SetTarget(car);
    engine.Frame(kFrame);
    camera->SetTarget(nullptr);
    const Vector3 left = rig->transform().position();
    car->transform().SetPosition({50, 0, 50});
    Frames(0.5);
    EXPECT_EQ(rig->transform().position(), left);
}

}  // namespace
}  // namespace hl
