// The follow camera: placed behind its target after the frame's updates, orbited by its angles.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/math/MathPrinters.h"

namespace hl {
namespace {

class FollowCameraTest : public CharacterKitTest {
protected:
    FollowCameraTest()
        : target(Create("Player")), camera(Create("Camera").AddComponent<FollowCamera>()) {
        target.transform().SetPosition({1, 0, 2});
        target.transform().SetEulerAngles({0, 90, 0});  // facing +x
        camera.target = &target.transform();
    }
    [[nodiscard]] Vector3 position() const { return camera.transform().position(); }

    GameObject& target;
    FollowCamera& camera;
};

struct PlacementCase {
    const char* name;
    double horizontal;
    double vertical;
    Vector3 position;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public FollowCameraTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, BehindTheTargetAtItsDistanceLookingAtIt) {
    const PlacementCase& c = GetParam();
    camera.horizontalAngle = c.horizontal;
    camera.verticalAngle = c.vertical;
    Frames(1);
    EXPECT_EQ(position(), c.position);
    const Vector3 toTarget = (target.transform().position() - position()).normalized();
    EXPECT_EQ(camera.transform().forward(), toTarget);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlacementCase{"StraightBehind", 0, 0, {-2, 0, 2}},
                      PlacementCase{"FromAbove", 0, 30, {1 - 3 * 0.8660254037844386, 1.5, 2}},
                      PlacementCase{"OrbitedToTheSide", 90, 0, {1, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowCameraTest, FollowsATargetThatMovedInTheSameFrame) {
    auto& motor = target.AddComponent<CharacterMotor>();
    motor.MoveTo({5, 0, 2});
    Frames(1);  // the motor walks 0.75 m in Update, the camera follows in LateUpdate
    EXPECT_EQ(position(), Vector3(1.75 - 3, 0, 2));
}

TEST_F(FollowCameraTest, StaysWhereItIsWithoutATarget) {
    camera.target = nullptr;
    camera.transform().SetPosition({4, 4, 4});
    Frames(1);
    EXPECT_EQ(position(), Vector3(4, 4, 4));
}

}  // namespace
}  // namespace hl
