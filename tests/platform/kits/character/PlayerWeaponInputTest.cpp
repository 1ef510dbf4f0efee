// The kit's player input: weapon numbers over the player's list of seven weapons, putting the
// weapon away, the aiming zoom, and the game's swap hook on the touch controls' signal.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/kits/character/TouchInput.h"
#include "platform/render/Camera.h"

namespace hl {
namespace {

// Weapon numbers 1 to 7 stand for list entries 0 to 6; the cases below try both ends and one step
// beyond each.
constexpr int kWeaponCount = 7;

class PlayerWeaponInputTest : public CharacterKitTest {
protected:
    PlayerWeaponInputTest()
        : player(Create("Player")), input(player.AddComponent<PlayerWeaponInput>()) {
        for (int i = 0; i < kWeaponCount; ++i) {
            GameObject& weapon = Create("Weapon" + std::to_string(i), &player);
            // All weapons start hidden, so an active entry is one that the input, or the test
            // itself, has shown.
            weapon.SetActive(false);
            input.weapons.push_back(&weapon);
        }
    }

    // The list entries whose objects are active.
    [[nodiscard]] std::vector<int> ActiveEntries() const {
        // An entry whose object is gone is skipped rather than read, which lets the missing weapon
        // test use this too.
        std::vector<int> out;
        for (int i = 0; i < kWeaponCount; ++i)
            if (input.weapons[i] && input.weapons[i]->activeSelf()) out.push_back(i);
        return out;
    }
    // The axis keeps its value until the next call, so a test must scroll back to 0 before a
    // second swap can count.
    void Scroll(double amount) { engine.input().SetAxis(TouchInput::kSwapAxis, amount); }

    // Must stay declared before input, whose initializer adds the component to this player.
    GameObject& player;
    PlayerWeaponInput& input;
};

// The number counts from 1 and the active entries from 0. An inHand of 0 means no weapon.
struct NumberCase {
    int number;
    std::vector<int> activeEntries;
    int inHand;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << "number " << c.number;
}

class WeaponNumber : public PlayerWeaponInputTest,
                     public ::testing::WithParamInterface<NumberCase> {};

TEST_P(WeaponNumber, EquipsEntryNumberMinusOneOrPutsTheWeaponAway) {
    const NumberCase& c = GetParam();
    input.SelectWeaponNumber(4);  // something in hand first, so putting away has work to do
    input.SelectWeaponNumber(c.number);

    EXPECT_EQ(ActiveEntries(), c.activeEntries);
    EXPECT_EQ(input.currentWeaponNumber(), c.inHand);
    // One event for weapon 4 and one for the number under test. Putting the weapon away is
    // reported as well, with number 0.
    const auto weapons = Events("weapon");
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(weapons[1].data["number"], c.inHand);
    EXPECT_EQ(weapons[1].data["path"], "Player");
}

// 7 is the last valid number and shows entry 6. Both 8 and -1 fall outside the list and act like
// 0: everything is hidden and nothing is in hand.
INSTANTIATE_TEST_SUITE_P(SevenWeapons, WeaponNumber,
                         ::testing::Values(NumberCase{0, {}, 0}, NumberCase{1, {0}, 1},
                                           NumberCase{2, {1}, 2}, NumberCase{3, {2}, 3},
                                           NumberCase{7, {6}, 7}, NumberCase{8, {}, 0},
                                           NumberCase{-1, {}, 0}),
                         [](const auto& info) {
                             // GoogleTest allows no minus sign in a test name, so -1 becomes
                             // Minus1.
                             const int n = info.param.number;
                             return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
                         });

// Entry 5 was activated behind the input's back, so hiding just the weapon in hand, entry 2, would
// leave it visible.
TEST_F(PlayerWeaponInputTest, PutWeaponAwayHidesEveryWeapon) {
    input.SelectWeaponNumber(3);
    input.weapons[5]->SetActive(true);  // shown by someone else: put away all the same
    input.PutWeaponAway();
    EXPECT_EQ(ActiveEntries(), std::vector<int>{});
    EXPECT_EQ(input.currentWeaponNumber(), 0);
}

// The destroyed object keeps its place in the list, so number 3 still means entry 2 and doesn't
// slide on to the next weapon. The selection goes through: weapon 2 is hidden, 3 counts as in
// hand, and one warning is given.
TEST_F(PlayerWeaponInputTest, AMissingWeaponObjectIsWarnedAboutAndTheOthersHidden) {
    input.SelectWeaponNumber(2);
    Destroy(input.weapons[2].get());
    Frames(1);
    input.SelectWeaponNumber(3);
    EXPECT_EQ(ActiveEntries(), std::vector<int>{});
    EXPECT_EQ(input.currentWeaponNumber(), 3);
    EXPECT_EQ(Events("warning").size(), 1u);
}

TEST_F(PlayerWeaponInputTest, SelectableByNameFromTheScene) {
    ASSERT_TRUE(input.CallMethod("SelectWeaponNumber", std::int64_t{5}));
    EXPECT_EQ(ActiveEntries(), std::vector<int>{4});
}

class AimZoom : public PlayerWeaponInputTest {
protected:
    AimZoom() : camera(Create("Camera").AddComponent<Camera>()) { input.camera = &camera; }
    Camera& camera;
};

// The repeated SetAiming(true) comes when the view is already 40. If it saved the view again,
// ending the aim would restore 40 instead of 70. 70 also differs from a new camera's 60, so going
// back to the default would fail too.
TEST_F(AimZoom, AimingNarrowsTheViewAndEndingItRestoresTheViewBefore) {
    camera.SetFieldOfView(70);
    input.SetAiming(true);
    EXPECT_EQ(camera.fieldOfView, 40);
    input.SetAiming(true);
    input.SetAiming(false);
    EXPECT_EQ(camera.fieldOfView, 70);
    EXPECT_FALSE(input.isAiming());
}

TEST_F(AimZoom, UsesTheConfiguredZoom) {
    input.aimZoomFov = 25;
    input.SetAiming(true);
    EXPECT_EQ(camera.fieldOfView, 25);
}

// Five calls make three switches: the repeated true and the repeated false change nothing and
// aren't told. The last switch is told although the camera has been taken away.
TEST_F(AimZoom, TellsTheGameEachTimeTheZoomSwitchesOnOrOff) {
    std::vector<bool> told;
    input.onZoomChange = [&](bool on) { told.push_back(on); };
    input.SetAiming(true);
    input.SetAiming(true);
    input.SetAiming(false);
    input.SetAiming(false);
    input.camera = nullptr;  // without a view to narrow the zoom still switches
    input.SetAiming(true);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

// No view was saved when the aim began, so ending it has nothing to restore and must leave the new
// camera at its own 60.
TEST_F(PlayerWeaponInputTest, AimingWithoutACameraWarnsAndLaterCameraIsNotTouched) {
    input.SetAiming(true);
    EXPECT_EQ(Events("warning").size(), 1u);
    Camera& camera = Create("Camera").AddComponent<Camera>();
    input.camera = &camera;
    input.SetAiming(false);
    EXPECT_EQ(camera.fieldOfView, 60);
}

// The axis counts when it turns positive: three frames at 1 give one swap, a frame at 0 makes it
// ready again, and 0.5 gives the second. The size of the scroll doesn't matter.
TEST_F(PlayerWeaponInputTest, CallsTheSwapHookOncePerScroll) {
    int swaps = 0;
    input.onSwap = [&] { ++swaps; };
    Frames(1);
    Scroll(1);
    Frames(3);  // the scroll stays set: one swap
    EXPECT_EQ(swaps, 1);
    Scroll(0);
    Frames(1);
    Scroll(0.5);
    Frames(1);
    EXPECT_EQ(swaps, 2);
}

// Both hooks capture this test's counter, and a copied hook would act for the wrong player. The
// weapons are children of the player, so they're copied along and the copy's list must point at
// those, not at the original's.
TEST_F(PlayerWeaponInputTest, ACopyTakesTheWeaponInHandButNotTheGamesHooks) {
    int swaps = 0;
    input.onSwap = [&] { ++swaps; };
    input.onZoomChange = [&](bool) { ++swaps; };
    input.SelectWeaponNumber(2);
    GameObject& copy = Instantiate(player);
    auto* copied = copy.GetComponent<PlayerWeaponInput>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->currentWeaponNumber(), 2);
    EXPECT_FALSE(copied->onSwap);
    EXPECT_FALSE(copied->onZoomChange);
    EXPECT_EQ(copied->weapons[1]->parent(), &copy) << "the copy holds its own weapons";
}

}  // namespace
}  // namespace hl
