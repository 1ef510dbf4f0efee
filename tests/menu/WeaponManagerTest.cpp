// The loadout shop: the equipped loadout previewed at start, ownership checks and their price
// display, buying with cash or diamonds at the balance's edge, Buy following the item pressed
// last, the item-bought panel on real time, and the camera glide to each section's viewpoint.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "menu/WeaponManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {
namespace {

// Runs the shop on a scene filled with plain objects and checks it through what is shown, what the
// profile holds and what the trace recorded. Build creates the scene and sets the shop's fields,
// and the first frame runs Start, which reads the equipped loadout from the profile; Open does
// both. Profile values that Start should see must therefore be written before that frame. Pressing
// an item previews it, equips it if owned, and makes it the target of Buy, while the section tabs
// change only the lists and the camera's goal. Time moves only through engine.Frame.
constexpr int kItems = 3;

// Tests that must change the shop or the viewpoints before Start call Build and step the first
// frame themselves; the others call Open.
class WeaponManagerTest : public ::testing::Test {
protected:
    WeaponManagerTest() {
        engine.trace().AddSink(recorder);
        // The menu's first visit owns item 0 of every kind.
        PlayerPrefHandler::SetPrimaryWeaponStatus(0, 1);
        // The first argument is the item and the second is 1 for owned. Items 1 and 2 of each kind
        // stay unowned unless a test says otherwise.
        PlayerPrefHandler::SetSecondaryWeaponStatus(0, 1);
        PlayerPrefHandler::SetVestStatus(0, 1);
        PlayerPrefHandler::SetMaskStatus(0, 1);
        for (int i = 0; i < kItems; ++i) clothes[i].name = "Vest" + std::to_string(i);
    }

    // The shop scene; Start has not run yet.
    WeaponManager& Build() {
        scene = &engine.ResetScene("MainMenu");
        shop = &scene->CreateObject("WeaponManager").AddComponent<WeaponManager>();
        // Makes numbered objects and leaves at most the first one active, so each list begins with
        // one entry shown and the rest hidden.
        const auto list = [&](const std::string& name, int count, bool active) {
            std::vector<Ref<GameObject>> out;
            for (int i = 0; i < count; ++i) {
                GameObject& object = Object(name + std::to_string(i));
                object.SetActive(active && i == 0);
                out.emplace_back(&object);
            }
            return out;
        };
        shop->playerPrimaryWeapons = list("PreviewPrimary", kItems, true);
        shop->playerSecondaryWeapons = list("PreviewSecondary", kItems, true);
        shop->playerMasks = list("PreviewMask", kItems, true);
        shop->primaryWeapons = list("PrimaryDisplay", kItems, true);
        shop->secondaryWeapons = list("SecondaryDisplay", kItems, true);
        shop->armours = list("VestDisplay", kItems, true);
        shop->masks = list("MaskDisplay", kItems, true);
        shop->primaryWeaponSelectors = list("PrimaryHighlight", kItems, true);
        shop->secondaryWeaponSelectors = list("SecondaryHighlight", kItems, true);
        shop->armourSelectors = list("VestHighlight", kItems, true);
        shop->maskSelectors = list("MaskHighlight", kItems, true);
        // These three lists have one entry per section, four in all, while the lists above have
        // one per item.
        shop->weaponContents = list("Content", 4, true);
        shop->sectionSelectors = list("Tab", 4, true);
        shop->inventoryPricesBG = list("PriceBG", 4, true);
        // No price above zero appears twice in the four lists, so a price read from the wrong list
        // or index gives an amount that the tests notice.
        shop->primaryWeaponPrices = {0, 40, 90};
        shop->secondaryWeaponPrices = {0, 300, 600};
        shop->armourPrices = {0, 750, 1500};
        shop->maskPrices = {0, 200, 400};
        for (int i = 0; i < kItems; ++i) shop->playerClothes.emplace_back(&clothes[i]);
        shop->playerSkin = &Object("Body").AddComponent<Renderer>();
        shop->scrollRect = &Object("Scroll").AddComponent<ScrollView>();

        // The price panels, icons, Buy and Next are all created active, so finding one hidden
        // later means that the shop hid it.
        shop->primaryWeaponPricePanel = &Object("PrimaryPrice");
        shop->secondaryWeaponPricePanel = &Object("SecondaryPrice");
        shop->vestPricePanel = &Object("VestPrice");
        shop->maskPricePanel = &Object("MaskPrice");
        shop->primaryWeaponPriceText = &Object("PrimaryPriceText").AddComponent<Text>();
        shop->secondaryWeaponPriceText = &Object("SecondaryPriceText").AddComponent<Text>();
        shop->vestPriceText = &Object("VestPriceText").AddComponent<Text>();
        shop->maskPriceText = &Object("MaskPriceText").AddComponent<Text>();
        shop->primaryWeaponCashImage = &Object("CashIcon");
        shop->primaryWeaponDiamondImage = &Object("DiamondIcon");
        shop->buyButton = &Object("Buy");
        shop->nextButton = &Object("Next");

        GameObject& insufficient = Object("InsufficientCash");
        insufficient.SetActive(false);
        shop->insufficientCashPanel = &insufficient;
        // Gets no end handler here, so a test that wants this panel gone has to call
        // DisableInsufficientCashPanel itself.
        shop->insufficientCashPanelAnim = &insufficient.AddComponent<PanelAnimation>();
        GameObject& bought = Object("ItemBought");
        bought.SetActive(false);
        shop->itemPurchasedSuccessPanel = &bought;
        shop->itemPurchasedSuccessfullyPanelAnim = &bought.AddComponent<PanelAnimation>();
        // The end of the play-out hides the bought panel, which lets a test see the whole chain
        // from purchase to hidden panel.
        shop->itemPurchasedSuccessfullyPanelAnim->onPlayOutComplete.push_back(
            {shop, "DeactivateItemPurchaseSuccessPanel", {}});

        // Camera and viewpoints all start at the origin; a glide has a distance to cover only
        // after a test moves one of them.
        shop->mainCamera = &Object("MenuCamera");
        shop->primaryWeaponCamPoint = &Object("PrimaryView");
        shop->secondaryWeaponCamPoint = &Object("SecondaryView");
        shop->clothesCamPoint = &Object("VestView");
        shop->maskCamPoint = &Object("MaskView");
        return *shop;
    }
    WeaponManager& Open() {
        Build();
        engine.Frame(kFrame);
        return *shop;
    }
    // Needs the scene that Build sets, so it cannot be called before it.
    GameObject& Object(const std::string& name) { return scene->CreateObject(name); }

    [[nodiscard]] static bool Shown(const Ref<GameObject>& object) { return object->activeSelf(); }
    // Gives the whole list of flags, so one comparison checks both that the right entry is shown
    // and that no other is.
    [[nodiscard]] static std::vector<bool> ShownList(const std::vector<Ref<GameObject>>& list) {
        std::vector<bool> out;
        for (const auto& entry : list) out.push_back(entry->activeSelf());
        return out;
    }
    [[nodiscard]] std::size_t Count(std::string_view kind) const {
        std::size_t n = 0;
        for (const TraceEvent& e : recorder.events) n += e.kind == kind;
        return n;
    }
    // Sends the press to the handler of the item's own kind, so that the parameterized tests can
    // name a section as data.
    void Press(WeaponSection section, int index) {
        switch (section) {
            case e_primaryWeapon:
                shop->OnPrimaryWeaponBtnClick(index);
                break;
            case e_secondaryWeapon:
                shop->OnSecondaryWeaponBtnClick(index);
                break;
            case e_armour:
                shop->OnArmourBtnClick(index);
                break;
            case e_mask:
                shop->OnMaskBtnClick(index);
                break;
        }
    }
    // Gives 1 for an owned item. The -1 after the switch is for a value outside the four sections
    // and matches no expected result.
    [[nodiscard]] static int Owned(WeaponSection section, int index) {
        switch (section) {
            case e_primaryWeapon:
                return PlayerPrefHandler::GetPrimaryWeaponStatus(index);
            case e_secondaryWeapon:
                return PlayerPrefHandler::GetSecondaryWeaponStatus(index);
            case e_armour:
                return PlayerPrefHandler::GetVestStatus(index);
            case e_mask:
                return PlayerPrefHandler::GetMaskStatus(index);
        }
        return -1;
    }
    [[nodiscard]] static int Equipped(WeaponSection section) {
        switch (section) {
            case e_primaryWeapon:
                return PlayerPrefHandler::GetPrimaryWeapon();
            case e_secondaryWeapon:
                return PlayerPrefHandler::GetSecondaryWeapon();
            case e_armour:
                return PlayerPrefHandler::GetArmour();
            case e_mask:
                return PlayerPrefHandler::GetMask();
        }
        return -1;
    }

    // A quarter second is exact in binary, so summed frame times carry no rounding error, and the
    // two-second wait of the bought panel is eight frames.
    static constexpr double kFrame = 0.25;
    Engine engine;
    TraceRecorder recorder;
    // Owned by the fixture and compared by address, so the material on the player's body shows
    // which vest is worn.
    Material clothes[kItems];
    Scene* scene = nullptr;
    WeaponManager* shop = nullptr;
};

TEST_F(WeaponManagerTest, OnAFreshProfileTheScreenPreviewsItemZeroOfEveryKindAsOwned) {
    Open();
    for (const auto* list : {&shop->playerPrimaryWeapons, &shop->playerSecondaryWeapons,
                             &shop->playerMasks, &shop->primaryWeapons, &shop->secondaryWeapons,
                             &shop->armours, &shop->masks, &shop->maskSelectors})
        EXPECT_EQ(ShownList(*list), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(shop->playerSkin->material(), &clothes[0]);
    EXPECT_TRUE(Shown(shop->nextButton));
    EXPECT_FALSE(Shown(shop->buyButton));
    // Start leaves the mask as the current section, whatever is equipped.
    EXPECT_EQ(shop->e_weaponSection, e_mask);
}

TEST_F(WeaponManagerTest, TheEquippedLoadoutIsPreviewedAtStart) {
    // Ownership and equipment are separate entries in the profile, so both are written, and before
    // Open because Start reads them.
    PlayerPrefHandler::SetPrimaryWeaponStatus(2, 1);
    PlayerPrefHandler::SetPrimaryWeapon(2);
    PlayerPrefHandler::SetVestStatus(1, 1);
    PlayerPrefHandler::SetArmour(1);
    Open();
    EXPECT_EQ(ShownList(shop->playerPrimaryWeapons), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(ShownList(shop->primaryWeaponSelectors), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(shop->playerSkin->material(), &clothes[1]);
    EXPECT_EQ(ShownList(shop->armours), (std::vector<bool>{false, true, false}));
}

// One unowned item with the currency switch and the exact text expected: a dollar sign for a price
// in cash, a bare number for one in diamonds.
struct PriceCase {
    const char* name;
    WeaponSection section;
    int item;
    bool isCash;
    const char* text;
    bool cashIcon;  // primary weapons only
};

void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << c.name;
}

class PriceDisplay : public WeaponManagerTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceDisplay, AnUnownedItemShowsItsPriceAndBuyInsteadOfNext) {
    const PriceCase& c = GetParam();
    Open();
    // Set before the press, since the price shown for a primary weapon depends on this switch.
    shop->CashStatus(c.isCash);
    Press(c.section, c.item);
    // Both arrays follow the numeric order of WeaponSection (primary, secondary, armour, mask), so
    // the enum value can serve as the index.
    const Ref<GameObject> panels[] = {shop->primaryWeaponPricePanel,
                                      shop->secondaryWeaponPricePanel, shop->vestPricePanel,
                                      shop->maskPricePanel};
    const Ref<Text> texts[] = {shop->primaryWeaponPriceText, shop->secondaryWeaponPriceText,
                               shop->vestPriceText, shop->maskPriceText};
    EXPECT_TRUE(Shown(panels[c.section]));
    EXPECT_EQ(texts[c.section]->text(), c.text);
    EXPECT_FALSE(Shown(shop->nextButton));
    EXPECT_TRUE(Shown(shop->buyButton));
    // Only primary weapons can be priced in either currency, so only they have a pair of icons,
    // and just one of the two may show.
    if (c.section == e_primaryWeapon) {
        EXPECT_EQ(Shown(shop->primaryWeaponCashImage), c.cashIcon);
        EXPECT_EQ(Shown(shop->primaryWeaponDiamondImage), !c.cashIcon);
    }
    EXPECT_EQ(Equipped(c.section), 0);  // previewed, not equipped

    // Item 0 is owned from the start, so pressing it has to undo everything the unowned item
    // changed.
    Press(c.section, 0);  // back to an owned one
    EXPECT_FALSE(Shown(panels[c.section]));
    EXPECT_TRUE(Shown(shop->nextButton));
    EXPECT_FALSE(Shown(shop->buyButton));
}

INSTANTIATE_TEST_SUITE_P(
    Items, PriceDisplay,
    ::testing::Values(PriceCase{"VestInCash", e_armour, 1, false, "$750", false},
                      PriceCase{"PrimaryInDiamonds", e_primaryWeapon, 1, false, "40", false},
                      PriceCase{"PrimaryInCash", e_primaryWeapon, 2, true, "$90", true},
                      PriceCase{"SecondaryIgnoresTheCurrencySwitch", e_secondaryWeapon, 1, false,
                                "$300", false},
                      PriceCase{"Mask", e_mask, 2, true, "$400", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The switch and the charged currency are separate fields because they can differ: a secondary
// weapon is charged in cash even with isCash false.
struct BuyCase {
    const char* name;
    WeaponSection section;
    int item;
    bool isCash;
    int price;
    bool inDiamonds;
};

void PrintTo(const BuyCase& c, std::ostream* os) {
    *os << c.name;
}

class BuyAtTheEdge : public WeaponManagerTest, public ::testing::WithParamInterface<BuyCase> {
protected:
    // The currency that should not be used gets 100000, enough for any item, so charging the wrong
    // one would succeed and show up in the balances. Balances are written before the shop opens.
    void Prepare(int balance) {
        const BuyCase& c = GetParam();
        PlayerPrefHandler::SetCash(c.inDiamonds ? 100000 : balance);
        PlayerPrefHandler::SetDiamonds(c.inDiamonds ? balance : 100000);
        Open();
        shop->CashStatus(c.isCash);
        Press(c.section, c.item);
    }
};

// Fixes the comparison as "at least the price": 40 diamonds buy the 40-diamond weapon and leave 0.
TEST_P(BuyAtTheEdge, ABalanceEqualToThePriceBuysAndLeavesZero) {
    const BuyCase& c = GetParam();
    Prepare(c.price);
    shop->OnBuyButtonClick();
    EXPECT_EQ(c.inDiamonds ? PlayerPrefHandler::GetDiamonds() : PlayerPrefHandler::GetCash(), 0);
    // The other balance must keep its 100000, which shows that the purchase touched one currency
    // only.
    EXPECT_EQ(c.inDiamonds ? PlayerPrefHandler::GetCash() : PlayerPrefHandler::GetDiamonds(),
              100000);
    EXPECT_EQ(Owned(c.section, c.item), 1);
    EXPECT_EQ(Equipped(c.section), c.item);
    EXPECT_TRUE(Shown(shop->itemPurchasedSuccessPanel));
    EXPECT_FALSE(Shown(shop->insufficientCashPanel));
    EXPECT_FALSE(Shown(shop->buyButton));
    EXPECT_TRUE(Shown(shop->nextButton));
}

TEST_P(BuyAtTheEdge, OneLessShowsTheInsufficientPanelAndLeavesTheProfileUnchanged) {
    const BuyCase& c = GetParam();
    // One below the price, for example 39 diamonds for the 40-diamond weapon, the largest balance
    // that must be refused.
    Prepare(c.price - 1);
    // A copy of the whole profile, so the comparison after the press would reveal a change to any
    // entry, not just to the balance.
    const auto before = engine.prefs().All();
    shop->OnBuyButtonClick();
    EXPECT_EQ(engine.prefs().All(), before);
    EXPECT_TRUE(Shown(shop->insufficientCashPanel));
    EXPECT_TRUE(shop->insufficientCashPanelAnim->isPlaying());
    EXPECT_FALSE(Shown(shop->itemPurchasedSuccessPanel));
    EXPECT_TRUE(Shown(shop->buyButton));

    // The panel stays until its close button plays it out.
    for (int i = 0; i < 20; ++i) engine.Frame(kFrame);
    EXPECT_TRUE(Shown(shop->insufficientCashPanel));
    shop->InsufficientCashPanelOutAnim();
    EXPECT_TRUE(shop->insufficientCashPanelAnim->isPlaying());
    // Called by hand because this animation has no end handler in the test scene.
    shop->DisableInsufficientCashPanel();
    EXPECT_FALSE(Shown(shop->insufficientCashPanel));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BuyAtTheEdge,
    ::testing::Values(BuyCase{"PrimaryForDiamonds", e_primaryWeapon, 1, false, 40, true},
                      BuyCase{"PrimaryForCash", e_primaryWeapon, 2, true, 90, false},
                      BuyCase{"Secondary", e_secondaryWeapon, 1, false, 300, false},
                      BuyCase{"Vest", e_armour, 1, false, 750, false},
                      BuyCase{"Mask", e_mask, 2, false, 400, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The armour tab is open at the moment of buying, but the last item pressed is mask 2. So mask 2
// is sold for 400, leaving 4600, and neither mask 1 nor vest 1 changes hands.
TEST_F(WeaponManagerTest, BuyActsOnTheSectionOfTheItemPressedLastNotOnTheOpenTab) {
    PlayerPrefHandler::SetCash(5000);
    Open();
    shop->OnMaskBtnClick(1);
    shop->OnWeaponSectionClick(e_armour);
    shop->OnArmourBtnClick(0);  // owned: equips, and the vest becomes the item pressed last
    shop->OnMaskBtnClick(2);
    shop->OnWeaponSectionClick(e_armour);
    shop->OnBuyButtonClick();
    EXPECT_EQ(PlayerPrefHandler::GetMaskStatus(2), 1);
    EXPECT_EQ(PlayerPrefHandler::GetMaskStatus(1), 0);
    EXPECT_EQ(PlayerPrefHandler::GetVestStatus(1), 0);
    EXPECT_EQ(PlayerPrefHandler::GetMask(), 2);
    EXPECT_EQ(PlayerPrefHandler::GetCash(), 5000 - 400);
}

TEST_F(WeaponManagerTest, PressingAnOwnedItemEquipsItAtOnce) {
    PlayerPrefHandler::SetSecondaryWeaponStatus(2, 1);
    Open();
    // Item 1 is not owned, so it is only previewed and item 0 stays equipped; item 2 is owned and
    // is equipped by the press alone.
    shop->OnSecondaryWeaponBtnClick(1);
    EXPECT_EQ(PlayerPrefHandler::GetSecondaryWeapon(), 0);
    shop->OnSecondaryWeaponBtnClick(2);
    EXPECT_EQ(PlayerPrefHandler::GetSecondaryWeapon(), 2);
    EXPECT_EQ(ShownList(shop->playerSecondaryWeapons), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(ShownList(shop->secondaryWeaponSelectors), (std::vector<bool>{false, false, true}));
}

TEST_F(WeaponManagerTest, AnOwnedItemIsNeverSoldTwice) {
    PlayerPrefHandler::SetCash(5000);
    Open();
    shop->OnArmourBtnClick(1);
    shop->OnBuyButtonClick();
    // The first purchase made the vest owned, so this second press must charge nothing and the
    // balance stays at 4250.
    shop->OnBuyButtonClick();
    EXPECT_EQ(PlayerPrefHandler::GetCash(), 5000 - 750);
}

TEST_F(WeaponManagerTest, TheItemBoughtPanelPlaysOutTwoSecondsOfRealTimeLaterEvenWhilePaused) {
    PlayerPrefHandler::SetCash(5000);
    Open();
    shop->OnMaskBtnClick(1);
    // Stopped before buying, so a wait measured in game time would never end; only real time can
    // bring the play-out.
    Time::SetTimeScale(0);
    shop->OnBuyButtonClick();
    const double boughtAt = Time::unscaledTime();
    std::vector<double> playedOut;
    // Sixteen frames cover 4 s, well past the expected 2 s, so a second play-out would be caught
    // as well.
    for (int i = 0; i < 16; ++i) {
        engine.Frame(kFrame);
        for (const TraceEvent& e : recorder.events)
            if (e.kind == "anim" && e.data["op"] == "panelOut") playedOut.push_back(e.rt);
        // Emptied after each frame, otherwise the same play-out would be counted again in every
        // later frame.
        recorder.events.clear();
    }
    ASSERT_EQ(playedOut.size(), 1u);
    EXPECT_GE(playedOut[0] - boughtAt, 2.0);
    // The wait can only be noticed on a frame, so the play-out may come up to one frame late,
    // between 2.0 and 2.25 s.
    EXPECT_LE(playedOut[0] - boughtAt, 2.0 + kFrame);
    EXPECT_FALSE(Shown(shop->itemPurchasedSuccessPanel));  // by its end-of-play-out binding
}

TEST_F(WeaponManagerTest, HidingTheItemBoughtPanelSchedulesOneMorePlayOut) {
    PlayerPrefHandler::SetCash(5000);
    Open();
    // With a longer animation, the play-out begun at 2 s is still running at 3 s, when the second
    // one is due.
    shop->itemPurchasedSuccessfullyPanelAnim->duration = 5;  // still playing out when asked again
    shop->OnMaskBtnClick(1);
    shop->OnBuyButtonClick();
    const double boughtAt = Time::unscaledTime();
    for (int i = 0; i < 4; ++i) engine.Frame(kFrame);
    // Asked 1 s after the purchase. It starts a wait of its own and leaves the first in place, so
    // play-outs come about 2 s and 3 s after buying.
    shop->HideItemPurchasedSuccessPanel();
    const double hiddenAt = Time::unscaledTime();
    recorder.events.clear();
    for (int i = 0; i < 16; ++i) engine.Frame(kFrame);
    std::vector<double> playedOut;
    for (const TraceEvent& e : recorder.events)
        if (e.kind == "anim" && e.data["op"] == "panelOut") playedOut.push_back(e.rt);
    ASSERT_EQ(playedOut.size(), 2u);
    EXPECT_NEAR(playedOut[0] - boughtAt, 2.0, kFrame);
    EXPECT_NEAR(playedOut[1] - hiddenAt, 2.0, kFrame);
}

TEST_F(WeaponManagerTest, OpeningASectionSwapsItsListsAndScrollContent) {
    Open();
    shop->OnWeaponSectionClick(2);
    EXPECT_EQ(ShownList(shop->weaponContents), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(ShownList(shop->sectionSelectors), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(ShownList(shop->inventoryPricesBG), (std::vector<bool>{false, false, true, false}));
    // The scroll view must be given the new list as its content, or it would go on scrolling the
    // hidden one.
    EXPECT_EQ(shop->scrollRect->content, shop->weaponContents[2]);
    shop->OnWeaponSectionClick(3);
    EXPECT_EQ(ShownList(shop->weaponContents), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(shop->scrollRect->content, shop->weaponContents[3]);
    EXPECT_EQ(shop->e_weaponSection, e_mask);  // from Start; tabs do not change it
    EXPECT_TRUE(Shown(shop->nextButton));
}

TEST_F(WeaponManagerTest, AnIndexOutsideTheListsIsRefusedWithAWarning) {
    Open();
    const auto before = engine.prefs().All();
    recorder.events.clear();
    // The four calls go wrong in different ways: one past the end, a negative index, a status
    // check without a press, and a section number above the last. Each must warn and leave lists
    // and profile as they were.
    shop->OnPrimaryWeaponBtnClick(kItems);
    shop->OnArmourBtnClick(-1);
    shop->CheckMaskStatus(7);
    shop->OnWeaponSectionClick(9);
    EXPECT_EQ(ShownList(shop->playerPrimaryWeapons), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(ShownList(shop->weaponContents), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(shop->e_weaponSection, e_mask);
    EXPECT_EQ(engine.prefs().All(), before);
    EXPECT_GE(Count("warning"), 4u);
    EXPECT_TRUE(shop->isPrimaryWeaponCamLerp);  // any other section glides to the primary view
}

// One section's viewpoint and the place where the camera should be after a single step toward it.
struct GlideCase {
    const char* name;
    int section;
    Vector3 afterOneStep;  // from (10, 0, 0) toward (0, 0, 10) with t = 0.5
};

void PrintTo(const GlideCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraGlide : public WeaponManagerTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(CameraGlide, MovesTowardTheSectionViewpointAndStopsWithinATenth) {
    const GlideCase& c = GetParam();
    Build();
    shop->lerpSpeed = 2;  // t = 2 × 0.25 s
    // In section order, so the case's section number picks the viewpoint that will be moved; the
    // other three stay at the origin.
    GameObject* views[] = {shop->primaryWeaponCamPoint.get(), shop->secondaryWeaponCamPoint.get(),
                           shop->clothesCamPoint.get(), shop->maskCamPoint.get()};
    views[c.section]->transform().SetPositionAndRotation({0, 0, 10}, Quaternion::Euler(0, 90, 0));
    Transform& camera = shop->mainCamera->transform();
    camera.SetPosition({10, 0, 0});
    engine.Frame(kFrame);  // Start
    shop->OnWeaponSectionClick(c.section);
    engine.Frame(kFrame);
    // Halfway from (10, 0, 0) to (0, 0, 10) is (5, 0, 5) on a straight path; the rotation is
    // halfway to its 90 degrees in every case.
    EXPECT_LT(Vector3::Distance(camera.position(), c.afterOneStep), 1e-6);
    EXPECT_EQ(camera.rotation(),
              Quaternion::Slerp(Quaternion::identity, Quaternion::Euler(0, 90, 0), 0.5));

    // Starts at 1 for the step already taken. On a straight path the distance of about 14.14
    // halves each frame and falls below 0.1 after eight; the limit of 100 ends the loop if the
    // camera never arrives.
    int frames = 1;
    while (Vector3::Distance(camera.position(), {0, 0, 10}) >= 0.1 && frames < 100) {
        engine.Frame(kFrame);
        ++frames;
    }
    ASSERT_LT(frames, 100);
    EXPECT_FALSE(shop->isPrimaryWeaponCamLerp || shop->isSecondaryWeaponCamLerp ||
                 shop->isClothesCamLerp || shop->isMaskCamLerp);
    // The camera stays where it stopped, up to a tenth from the viewpoint, and a further frame
    // must not move it.
    const Vector3 rest = camera.position();
    engine.Frame(kFrame);
    EXPECT_EQ(camera.position(), rest);
}

// The middle of a quarter circle of radius 10 lies about 7.07 along each axis, while the straight
// path passes through 5. The secondary section's camera is expected on the circle, the other three
// on the line.
const double kHalfTurn = 10 * std::sqrt(0.5);
INSTANTIATE_TEST_SUITE_P(
    Sections, CameraGlide,
    ::testing::Values(GlideCase{"PrimaryStraight", 0, {5, 0, 5}},
                      GlideCase{"SecondaryAlongTheArc", 1, {kHalfTurn, 0, kHalfTurn}},
                      GlideCase{"VestStraight", 2, {5, 0, 5}},
                      GlideCase{"MaskStraight", 3, {5, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponManagerTest, OpeningASectionCancelsTheGlideTowardAnotherViewpoint) {
    Build();
    shop->lerpSpeed = 2;
    // Lies opposite to the camera's real path: from the origin toward (0, 10, 0) the distance to
    // this point starts at 10 and only grows, so a single step toward it would bring the distance
    // below 10.
    const Vector3 primaryView{0, 0, -10};
    shop->primaryWeaponCamPoint->transform().SetPosition(primaryView);
    shop->clothesCamPoint->transform().SetPosition({0, 10, 0});
    engine.Frame(kFrame);
    shop->OnWeaponSectionClick(0);
    // Pressed with no frame in between, so the first glide must be dropped before it has moved the
    // camera at all.
    shop->OnWeaponSectionClick(2);
    const Transform& camera = shop->mainCamera->transform();
    for (int i = 0; i < 30; ++i) {
        engine.Frame(kFrame);
        ASSERT_GE(Vector3::Distance(camera.position(), primaryView), 10 - 1e-9);
    }
    // The distance of 10 halves each frame and is under 0.1 after seven, so thirty frames are
    // ample.
    EXPECT_LT(Vector3::Distance(camera.position(), {0, 10, 0}), 0.1);
}

TEST_F(WeaponManagerTest, TheGlideStandsStillWhileTheGameIsPaused) {
    Build();
    shop->lerpSpeed = 2;
    shop->maskCamPoint->transform().SetPosition({0, 0, 10});
    engine.Frame(kFrame);
    shop->OnWeaponSectionClick(3);
    // The glide runs on game time, unlike the wait of the bought panel: with the scale at 0 the
    // step is 2 × 0, so the camera stays put and the glide remains pending.
    Time::SetTimeScale(0);
    engine.Frame(kFrame);
    EXPECT_EQ(shop->mainCamera->transform().position(), Vector3::zero);
    EXPECT_TRUE(shop->isMaskCamLerp);
}

}  // namespace
}  // namespace hl
