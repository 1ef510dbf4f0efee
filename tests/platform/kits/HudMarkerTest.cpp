// The HUD marker package: one instance per scene that the vehicle switcher gives the player's
// camera, and markers whose icon the game shows and hides.
#include <gtest/gtest.h>

#include "platform/kits/HudMarker.h"
#include "platform/kits/HudMarkerPackage.h"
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

}  // namespace
}  // namespace hl
