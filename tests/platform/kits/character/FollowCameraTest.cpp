// The follow camera: placed behind a focus point near its target after the frame's updates,
// orbited by its angles, pulled in front of walls and kept above the target's feet.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/math/MathPrinters.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

namespace hl {
namespace {

class FollowCameraTest : public CharacterKitTest {
protected:
    FollowCameraTest()
        : target(Create("Player")), camera(Create("Camera").AddComponent<FollowCamera>()) {
        target.transform().SetPosition({1, 0, 2});
        target.transform().SetEulerAngles({0, 90, 0});  // facing +x, so its right is −z
        camera.target = &target.transform();
    }
    [[nodiscard]] Vector3 position() const { return camera.transform().position(); }
    // Whether the camera looks straight at a point.
    void ExpectLooksAt(const Vector3& point) const {
        EXPECT_EQ(camera.transform().forward(), (point - position()).normalized());
    }
    GameObject& Wall(const Vector3& at, const Vector3& size) {
        GameObject& wall = Create("Wall");
        wall.transform().SetPosition(at);
        wall.AddComponent<BoxCollider>().size = size;
        return wall;
    }

    GameObject& target;
    FollowCamera& camera;
};

struct PlacementCase {
    const char* name;
    Vector3 focusOffset;
    double horizontal;
    double vertical;
    Vector3 focus;
    Vector3 position;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class Placement : public FollowCameraTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, BehindTheFocusAtItsDistanceLookingAtIt) {
    const PlacementCase& c = GetParam();
    camera.focusOffset = c.focusOffset;
    camera.horizontalAngle = c.horizontal;
    camera.verticalAngle = c.vertical;
    Frames(1);
    EXPECT_EQ(camera.focus(), c.focus);
    EXPECT_EQ(position(), c.position);
    ExpectLooksAt(c.focus);
}

constexpr double kCos30 = 0.8660254037844386;

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"ChestHighStraightBehind", {0, 1.6, 0}, 0, 0, {1, 1.6, 2}, {-2, 1.6, 2}},
        PlacementCase{"FromAbove", {0, 1.6, 0}, 0, 30, {1, 1.6, 2}, {1 - 3 * kCos30, 3.1, 2}},
        // The orbit turns the offset with it: the focus stays right of the picture's centre.
        PlacementCase{"OverTheRightShoulder", {0.5, 1.6, 0}, 0, 0, {1, 1.6, 1.5}, {-2, 1.6, 1.5}},
        PlacementCase{"OrbitedToTheSide", {0.5, 1.6, 0}, 90, 0, {0.5, 1.6, 2}, {0.5, 1.6, 5}},
        PlacementCase{
            "AtTheFeetWithoutAnOffset", {0, 0, 0}, 0, 30, {1, 0, 2}, {1 - 3 * kCos30, 1.5, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowCameraTest, FollowsATargetThatMovedInTheSameFrame) {
    camera.focusOffset = {0, 1.6, 0};
    auto& motor = target.AddComponent<CharacterMotor>();
    motor.MoveTo({5, 0, 2});
    Frames(1);  // the motor walks 0.75 m in Update, the camera follows in LateUpdate
    EXPECT_EQ(position(), (Vector3{1.75 - 3, 1.6, 2}));
}

TEST_F(FollowCameraTest, StaysWhereItIsWithoutATarget) {
    camera.target = nullptr;
    camera.transform().SetPosition({4, 4, 4});
    Frames(1);
    EXPECT_EQ(position(), (Vector3{4, 4, 4}));
}

TEST_F(FollowCameraTest, NeverGoesBelowTheGroundUnderTheTargetAndKeepsTheFocusInView) {
    struct Case {
        const char* what;
        double standingAt;  // the target's height
        double vertical;
        double height;  // where the camera ends up
    };
    const Case cases[] = {
        {"looking up from below the floor", 0, -40, 0.3},
        {"level with the feet", 0, -90 + 1e-9, 0.3},
        {"on a roof, looking up", 6, -40, 6.3},
        {"high enough already", 0, 10, 1.6 + 3 * std::sin(10 * 3.14159265358979323846 / 180)},
    };
    camera.focusOffset = {0, 1.6, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target.transform().SetPosition({1, c.standingAt, 2});
        camera.verticalAngle = c.vertical;
        Frames(1);
        EXPECT_NEAR(position().y, c.height, 1e-9);
        ExpectLooksAt(camera.focus());
    }
}

TEST_F(FollowCameraTest, AWallBetweenTheFocusAndTheCameraPullsItInFrontOfTheWall) {
    camera.focusOffset = {0, 1.6, 0};
    Wall({-0.5, 1.5, 2}, {0.2, 3, 3});  // its near face at x = −0.4, 1.4 m behind the focus
    Frames(1);
    EXPECT_NEAR(position().x, -0.4 + camera.collisionPadding, 1e-6);
    EXPECT_NEAR(position().y, 1.6, 1e-9);
    ExpectLooksAt(camera.focus());
}

TEST_F(FollowCameraTest, TheTargetsOwnBodyAndMaskedOutLayersDoNotPullItIn) {
    camera.focusOffset = {0, 1.6, 0};
    auto& capsule = target.AddComponent<CapsuleCollider>();  // the focus lies inside it
    capsule.center = {0, 0.9, 0};
    capsule.height = 1.8;
    GameObject& pack = Create("Backpack", &target);  // right on the line to the camera
    pack.transform().SetLocalPosition({0, 1.6, -0.5});
    pack.AddComponent<BoxCollider>().size = {0.4, 0.4, 0.3};
    GameObject& wall = Wall({-0.5, 1.5, 2}, {0.2, 3, 3});
    wall.SetLayer(9);
    camera.collisionMask = ~(1 << 9);
    Frames(1);
    EXPECT_EQ(position(), (Vector3{-2, 1.6, 2}));

    camera.collisionMask = -1;
    Frames(1);
    EXPECT_NEAR(position().x, -0.2, 1e-6) << "the same wall, on a layer the mask lets through";
}

}  // namespace
}  // namespace hl
