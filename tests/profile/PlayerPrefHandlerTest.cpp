// The profile's keys, defaults and ownership key building, against a store that shows the raw keys.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {
namespace {

// The test framework builds this fixture anew for each test, so a test starts with an empty store
// and nothing one test writes reaches the next. The handler's static calls end up in the store
// through the engine, while Raw looks into the store directly, past the handler.
class ProfileTest : public ::testing::Test {
protected:
    [[nodiscard]] std::optional<PrefValue> Raw(std::string_view key) const {
        return store.Get(key);
    }

    // Declared before the engine because the engine is given its address: members are destroyed in
    // reverse order, so the store outlives the engine.
    MemoryPrefStore store;
    Engine engine{EngineOptions{{}, &store, 1}};
};

TEST_F(ProfileTest, FreshProfileReadsTheDefaultsOfTheKeyTable) {
    struct Case {
        const char* name;
        std::function<int()> read;
        int expected;
    };
    using P = PlayerPrefHandler;
    const Case cases[] = {
        {"SelectedChapter", P::GetSelectedChapter, 0},
        {"TotalUnlockedChapters", P::GetTotalUnlockedChapters, 1},
        {"MultiplayerSelectedChapter", P::GetMultiplayerChapter, 0},
        {"SelectedPrimaryWeapon", P::GetPrimaryWeapon, 0},
        {"SelectedSecondaryWeapon", P::GetSecondaryWeapon, 0},
        {"SelectedArmour", P::GetArmour, 0},
        {"SelectedMask", P::GetMask, 0},
        {"CashEarned", P::GetCash, 500},
        {"DiamondsEarned", P::GetDiamonds, 10},
        {"CurrentXP", P::GetXP, 0},
        {"TargetXP", P::GetTargetXP, 3000},
        {"PlayerLevel", P::GetPlayerLevel, 1},
        {"PrimaryWeapon3", [] { return P::GetPrimaryWeaponStatus(3); }, 0},
        {"SecondaryWeapon1", [] { return P::GetSecondaryWeaponStatus(1); }, 0},
        {"Vest2", [] { return P::GetVestStatus(2); }, 0},
        {"Mask4", [] { return P::GetMaskStatus(4); }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.name;
    // The rank is text, so it cannot join the table of integer readers above and is checked by
    // itself.
    EXPECT_EQ(P::GetPlayerRank(), "LV.1");
    // Checked after the last read, so a default written by one of the getters above would show up
    // here as a leftover key.
    EXPECT_TRUE(store.All().empty()) << "reads must not write defaults";
}

TEST_F(ProfileTest, EachSetterWritesItsExactKeyAndTheGetterReadsItBack) {
    struct Case {
        const char* key;
        std::function<void(int)> write;
        std::function<int()> read;
    };
    using P = PlayerPrefHandler;
    const Case cases[] = {
        {"SelectedChapter", P::SetSelectedChapter, P::GetSelectedChapter},
        {"TotalUnlockedChapters", P::SetTotalUnlockedChapters, P::GetTotalUnlockedChapters},
        {"MultiplayerSelectedChapter", P::SetMultiplayerChapter, P::GetMultiplayerChapter},
        {"SelectedPrimaryWeapon", P::SetPrimaryWeapon, P::GetPrimaryWeapon},
        {"SelectedSecondaryWeapon", P::SetSecondaryWeapon, P::GetSecondaryWeapon},
        {"SelectedArmour", P::SetArmour, P::GetArmour},
        {"SelectedMask", P::SetMask, P::GetMask},
        {"CashEarned", P::SetCash, P::GetCash},
        {"DiamondsEarned", P::SetDiamonds, P::GetDiamonds},
        {"CurrentXP", P::SetXP, P::GetXP},
        {"TargetXP", P::SetTargetXP, P::GetTargetXP},
        {"PlayerLevel", P::SetPlayerLevel, P::GetPlayerLevel},
    };
    // Each key gets its own number, from 7 for SelectedChapter up to 18 for PlayerLevel. A getter
    // that read a neighbour's key would then return the wrong number instead of passing by
    // coincidence.
    int value = 7;
    for (const Case& c : cases) {
        c.write(value);
        // The raw key is checked as well as the getter: a setter and getter that shared the same
        // misspelt key would still agree with each other, yet would lose the values in existing
        // profiles.
        EXPECT_EQ(Raw(c.key), PrefValue(value)) << c.key;
        EXPECT_EQ(c.read(), value) << c.key;
        ++value;
    }
    // Values are stored as written, without range checks.
    P::SetCash(-250);
    EXPECT_EQ(P::GetCash(), -250);
}

TEST_F(ProfileTest, OwnershipKeysAppendTheDecimalIndexWithoutSeparator) {
    using P = PlayerPrefHandler;
    EXPECT_EQ(P::GetVestStatus(2), 0);
    P::SetVestStatus(2, 1);
    EXPECT_EQ(Raw("Vest2"), PrefValue(1));
    EXPECT_EQ(P::GetVestStatus(2), 1);

    // A two-digit index shows that the whole number goes into the key. PrimaryWeapon10 begins with
    // PrimaryWeapon1, and the last check of this group makes sure that owning item 10 does not
    // make item 1 owned.
    P::SetPrimaryWeaponStatus(10, 1);
    EXPECT_EQ(Raw("PrimaryWeapon10"), PrefValue(1));
    EXPECT_EQ(P::GetPrimaryWeaponStatus(10), 1);
    EXPECT_EQ(P::GetPrimaryWeaponStatus(1), 0);

    P::SetSecondaryWeaponStatus(0, 1);
    // A negative index is not rejected or clamped; its minus sign becomes part of the key, giving
    // Mask-3.
    P::SetMaskStatus(-3, 1);
    EXPECT_EQ(Raw("SecondaryWeapon0"), PrefValue(1));
    EXPECT_EQ(Raw("Mask-3"), PrefValue(1));
    // Any value other than 1 is stored as written; owning means exactly 1 to callers.
    P::SetMaskStatus(4, 2);
    EXPECT_EQ(P::GetMaskStatus(4), 2);
}

TEST_F(ProfileTest, NamedConstantsEqualTheBuiltKeys) {
    using P = PlayerPrefHandler;
    const std::pair<std::string_view, std::string> cases[] = {
        {P::p_weapon0, P::OwnershipKey("PrimaryWeapon", 0)},
        {P::p_weapon4, P::OwnershipKey("PrimaryWeapon", 4)},
        {P::s_weapon0, P::OwnershipKey("SecondaryWeapon", 0)},
        {P::s_weapon1, P::OwnershipKey("SecondaryWeapon", 1)},
        {P::vest1, P::OwnershipKey("Vest", 1)},
        {P::vest4, P::OwnershipKey("Vest", 4)},
        {P::mask1, P::OwnershipKey("Mask", 1)},
        {P::mask4, P::OwnershipKey("Mask", 4)},
    };
    for (const auto& [constant, built] : cases) EXPECT_EQ(constant, built);
    // Writes by index and reads by constant, so vest3, which the table leaves out, is tied to the
    // key the setter really uses.
    P::SetVestStatus(3, 1);
    EXPECT_EQ(Raw(P::vest3), PrefValue(1));
}

TEST_F(ProfileTest, RankIsStoredAsTextExactlyAsWritten) {
    using P = PlayerPrefHandler;
    // The last text has quotation marks and a non-ASCII letter, which must come back unchanged,
    // with no escaping or conversion on the way.
    for (const std::string rank : {"Kingpin", "", "LV.2 \"Ghost\" ümlaut"}) {
        P::SetPlayerRank(rank);
        EXPECT_EQ(P::GetPlayerRank(), rank);
        EXPECT_EQ(Raw("PlayerRank"), PrefValue(rank));
    }
}

TEST_F(ProfileTest, RespawnStatusIsAnInstanceOperation) {
    Scene& scene = engine.ResetScene("Test");
    // Unlike the other accessors tested here, these two are called on an object, so the handler
    // has to be a component in a scene first.
    auto& handler = scene.CreateObject("Profile").AddComponent<PlayerPrefHandler>();
    EXPECT_EQ(handler.GetRespawnStatus(), 0);
    handler.SetRespawnStatus(1);
    EXPECT_EQ(Raw("RespawnPlayer"), PrefValue(1));
    EXPECT_EQ(handler.GetRespawnStatus(), 1);
}

}  // namespace
}  // namespace hl
