// Weapon pickups: taking one selects that primary weapon on the player's input and empties the
// matching gun's spare rounds, two list entries further on, leaving its loaded rounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/PickupHandler.h"
#include "gameplay/WeaponPickupInventory.h"
#include "mission/MissionFixture.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/kits/character/WeaponStats.h"

namespace hl::test {
namespace {

// Builds a player with seven guns, calls SelectWeapon on pickups, and checks two separate results:
// the weapon number on the player's input and the spare rounds of the guns. Three numberings meet
// here. A pickup's index counts from 0 among the primaries, the lists count from 0 over both
// kinds, and the input's weapon number counts from 1, so pickup index 1 is list entry 3 and weapon
// number 4.
constexpr int kWeapons = 7;  // two secondary, five primary
constexpr int kLoaded = 30;
constexpr int kSpare = 90;

class PickupsTest : public MissionTest {
protected:
    PickupsTest() {
        GameObject& player = Create("Player");
        input = &player.AddComponent<PlayerWeaponInput>();
        auto& inventory = Create("WeaponInventory").AddComponent<WeaponPickupInventory>();
        for (int i = 0; i < kWeapons; ++i) {
            GameObject& weapon = Create("Weapon" + std::to_string(i), &player);
            auto& gun = weapon.AddComponent<WeaponStats>();
            gun.loadedAmmo = kLoaded;
            gun.spareAmmo = kSpare;
            // The same gun goes into all three lists at the same position, so one index finds it
            // on the input, in the inventory and in the test's own list.
            input->weapons.push_back(&weapon);
            inventory.weapons.push_back(&gun);
            guns.push_back(&gun);
        }
    }

    PickupHandler& Pickup(int weaponIndex) {
        auto& pickup = Create("Pickup").AddComponent<PickupHandler>();
        pickup.weaponIndex = weaponIndex;
        return pickup;
    }
    [[nodiscard]] std::vector<int> SpareRounds() const {
        std::vector<int> out;
        for (const WeaponStats* gun : guns) out.push_back(gun->spareAmmo);
        return out;
    }

    PlayerWeaponInput* input = nullptr;
    std::vector<WeaponStats*> guns;
};

TEST_F(PickupsTest, TakingWeaponOneSelectsItAndEmptiesTheSpareRoundsOfEntryThree) {
    Pickup(1).SelectWeapon();
    EXPECT_EQ(input->currentWeaponNumber(), 4) << "primary weapon 1 is the kit's fourth weapon";
    EXPECT_TRUE(input->weapons[3]->activeSelf());
    EXPECT_EQ(SpareRounds(), (std::vector<int>{kSpare, kSpare, kSpare, 0, kSpare, kSpare, kSpare}));
    EXPECT_EQ(guns[3]->loadedAmmo, kLoaded);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(PickupsTest, TakingTheSameWeaponTwiceSelectsItAgainAndKeepsTheSpareRoundsAtZero) {
    PickupHandler& first = Pickup(0);
    first.SelectWeapon();
    input->SelectWeaponNumber(1);
    // 12 differs from both the starting 30 and 0, so the check below would notice loaded rounds
    // being refilled or emptied.
    guns[2]->loadedAmmo = 12;
    Pickup(0).SelectWeapon();
    EXPECT_EQ(input->currentWeaponNumber(), 3);
    EXPECT_EQ(guns[2]->spareAmmo, 0);
    EXPECT_EQ(guns[2]->loadedAmmo, 12);
    EXPECT_EQ(PickupHandler::instance.get(), &first) << "the first pickup created keeps the slot";
}

TEST_F(PickupsTest, TheTriggerHandlerCanTakeAPickupByName) {
    EXPECT_TRUE(Pickup(4).CallMethod("SelectWeapon"));
    EXPECT_EQ(input->currentWeaponNumber(), 7);
    EXPECT_EQ(guns[6]->spareAmmo, 0);
}

// With two secondaries first, index 5 leads to entry 7, one past the last, and -3 to entry -1, one
// before the first. Warnings() keeps counting across the two calls, hence 1 and then 2.
TEST_F(PickupsTest, AnIndexOutsideTheInventoryTouchesNoGun) {
    Pickup(5).SelectWeapon();
    EXPECT_EQ(SpareRounds(), std::vector<int>(kWeapons, kSpare));
    EXPECT_EQ(Warnings(), 1);
    Pickup(-3).SelectWeapon();
    EXPECT_EQ(SpareRounds(), std::vector<int>(kWeapons, kSpare));
    EXPECT_EQ(Warnings(), 2);
}

TEST_F(PickupsTest, AMissingInventorySkipsOnlyTheSpareRounds) {
    Destroy(&WeaponPickupInventory::instance->gameObject());
    // The frame lets the destruction take effect before the pickup looks for the inventory.
    Frames(1);
    Pickup(2).SelectWeapon();
    EXPECT_EQ(input->currentWeaponNumber(), 5);
    EXPECT_EQ(SpareRounds(), std::vector<int>(kWeapons, kSpare));
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(PickupsTest, AMissingPlayerInputSkipsOnlyTheSelection) {
    Destroy(&input->gameObject());
    Frames(1);
    auto& inventory = *WeaponPickupInventory::instance.get();
    GameObject& spare = Create("LooseGun");
    auto& gun = spare.AddComponent<WeaponStats>();
    // Index 0 leads to entry 2, so the two entries before it can stay null; the loose gun is not a
    // child of the destroyed player.
    inventory.weapons = {nullptr, nullptr, &gun};
    Pickup(0).SelectWeapon();
    EXPECT_EQ(gun.spareAmmo, 0);
    EXPECT_EQ(Warnings(), 1);
}

}  // namespace
}  // namespace hl::test
