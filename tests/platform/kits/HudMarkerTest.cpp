// The HUD marker package: one instance per scene that the vehicle switcher gives the player's
// camera, and markers whose icon the game shows and hides and that follow their target on the
// screen through that camera.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/kits/HudMarker.h"
#include "platform/kits/HudMarkerPackage.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

class HudMarkerTest : public EngineTest {};

TEST_F(HudMarkerTest, ThePackagesSingleInstanceTakesTheCameraItIsGiven) {
    auto& package = Create("Markers").AddComponent<HudMarkerPackage>();
    auto& second = Create("MoreMarkers").AddComponent<HudMarkerPackage>();
    ASSERT_EQ(HudMarkerPackage::instance.get(), &package);
    Camera& onFoot = Create("PlayerCamera").AddComponent<Camera>();
    Camera& car = Create("CarCamera").AddComponent<Camera>();
    HudMarkerPackage::instance->ChangePlayerCamera(&car);
    HudMarkerPackage::instance->ChangePlayerCamera(&onFoot);
    EXPECT_EQ(package.playerCamera.get(), &onFoot);
    EXPECT_EQ(second.playerCamera.get(), nullptr);
    Destroy(&onFoot.gameObject());
    Frames(1);
    EXPECT_EQ(package.playerCamera.get(), nullptr);
}

TEST_F(HudMarkerTest, AMarkerShowsAndHidesItsIcon) {
    GameObject& icon = Create("VanIcon");
    auto& marker = Create("Van").AddComponent<HudMarker>();
    marker.icon = &icon;
    marker.target = &marker.gameObject();
    EXPECT_TRUE(marker.visible());
    marker.SetVisible(false);
    EXPECT_FALSE(icon.activeSelf());
    EXPECT_FALSE(marker.visible());
    marker.SetVisible(true);
    EXPECT_TRUE(icon.activeSelf());

    auto& bare = Create("Bare").AddComponent<HudMarker>();
    bare.SetVisible(true);
    EXPECT_FALSE(bare.visible());
}

TEST_F(HudMarkerTest, TheIconStandsWhereThePlayerCameraSeesTheTargetAndFollowsACameraChange) {
    auto& package = Create("Markers").AddComponent<HudMarkerPackage>();
    GameObject& canvas = Create("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {1600, 900};
    GameObject& icon = Create("TruckIcon", &canvas);
    auto& rect = icon.AddComponent<RectTransform>();
    GameObject& truck = Create("Truck");
    truck.transform().SetPosition({0, 0, 10});
    auto& marker = Create("Marker").AddComponent<HudMarker>();
    marker.target = &truck;
    marker.icon = &icon;
    marker.offset = {0, 0, 0};
    // Looking down +z from the origin: the truck straight ahead, at the centre.
    Camera& onFoot = Create("PlayerCamera").AddComponent<Camera>();
    // Standing 20 m to the left and looking down +z, it sees the truck off the right edge.
    Camera& side = Create("SideCamera").AddComponent<Camera>();
    side.transform().SetPosition({-20, 0, 0});
    struct Case {
        const char* name;
        Camera* camera;
        Vector3 truckAt;
        double x, y;  // the icon's anchor, in screen fractions
    };
    const Case cases[] = {
        {"Ahead", &onFoot, {0, 0, 10}, 0.5, 0.5},
        {"AheadAndAbove", &onFoot, {0, 10 * 0.5773502691896257 / 2, 10}, 0.5, 0.75},
        {"OffToTheSide", &side, {0, 0, 10}, 1, 0.5},
        {"JustRightOfCentre",
         &side,
         {-19, 0, 10},
         0.5 + 0.5 * (1 / 0.5773502691896257) / (16.0 / 9) / 10,
         0.5},
        {"BehindToTheLeft",
         &onFoot,
         {-1, 0, -10},
         0.5 - 0.5 * (1 / 0.5773502691896257) / (16.0 / 9) / 10,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        package.ChangePlayerCamera(c.camera);
        truck.transform().SetPosition(c.truckAt);
        Frames(1);
        EXPECT_NEAR(rect.anchorMin.x, c.x, 1e-6);
        EXPECT_NEAR(rect.anchorMin.y, c.y, 1e-6);
        EXPECT_NEAR(rect.anchorMax.x, c.x, 1e-6);
        EXPECT_NEAR(rect.anchorMax.y, c.y, 1e-6);
    }

    // A hidden icon, or no camera, leaves the icon where it was.
    const Vector2 before = rect.anchorMin;
    marker.SetVisible(false);
    truck.transform().SetPosition({0, 0, 10});
    package.ChangePlayerCamera(&onFoot);
    Frames(1);
    EXPECT_EQ(rect.anchorMin, before);
    marker.SetVisible(true);
    package.ChangePlayerCamera(nullptr);
    Frames(1);
    EXPECT_EQ(rect.anchorMin, before);
}

}  // namespace
}  // namespace hl
