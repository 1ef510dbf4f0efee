// The loadout shop. The four kinds of item differ only in their lists, profile keys and price
// display, so one table of the kinds drives pressing, checking and buying; the primary weapon's
// choice of currency is the one special case.
#include "menu/WeaponManager.h"

#include <array>
#include <string>

#include "menu/MainMenuManager.h"
#include "menu/SoundManager.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/math/Mathf.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {

namespace {

using ObjectList = std::vector<Ref<GameObject>> WeaponManager::*;

// Each row describes one kind of item through pointers to members of WeaponManager, so the table
// itself is constant and holds no state: `this->*kind.selected` resolves to selectedMask or
// selectedArmour depending on the row. The press, check and buy code reads only these columns, so
// a new kind needs a row here, a value in WeaponSection at the same position and its own fields in
// the class.
struct ItemKind {
    const char* name;
    ObjectList preview;  // null for vests, which change the body material instead
    ObjectList displays;
    ObjectList selectors;
    // Indexed by item in parallel with `displays`. A shorter price list leaves the items at its
    // end without a price, and Buy then sells nothing for them.
    std::vector<int> WeaponManager::*prices;
    Ref<GameObject> WeaponManager::*pricePanel;
    // Spelled out as text because a member pointer cannot give its own name for the warnings.
    const char* pricePanelField;
    Ref<Text> WeaponManager::*priceText;
    int WeaponManager::*selected;
    // The item shown at the moment. The next press needs it to know what to hide, so it may change
    // only after the hiding is done.
    int WeaponManager::*previous;
    int WeaponManager::*selectedSelector;
    int WeaponManager::*previousSelector;
    // Reads ownership from the profile: 1 means owned, and any other value is treated as not
    // owned.
    int (*status)(int);
    void (*setStatus)(int, int);
    // Stores the item as the equipped one. SetInventory reads that choice back when the shop
    // starts.
    void (*equip)(int);
};

using W = WeaponManager;
using P = PlayerPrefHandler;

// Indexed by WeaponSection.
const std::array<ItemKind, 4> kKinds{{
    {"primary weapon", &W::playerPrimaryWeapons, &W::primaryWeapons, &W::primaryWeaponSelectors,
     &W::primaryWeaponPrices, &W::primaryWeaponPricePanel, "primaryWeaponPricePanel",
     &W::primaryWeaponPriceText, &W::selectedPrimaryWeapon, &W::previousPrimaryWeapon,
     &W::selectedPrimaryWeaponSelector, &W::previousPrimaryWeaponSelector,
     &P::GetPrimaryWeaponStatus, &P::SetPrimaryWeaponStatus, &P::SetPrimaryWeapon},
    {"secondary weapon", &W::playerSecondaryWeapons, &W::secondaryWeapons,
     &W::secondaryWeaponSelectors, &W::secondaryWeaponPrices, &W::secondaryWeaponPricePanel,
     "secondaryWeaponPricePanel", &W::secondaryWeaponPriceText, &W::selectedSecondaryWeapon,
     &W::previousSecondaryWeapon, &W::selectedSecondaryWeaponSelector,
     &W::previousSecondaryWeaponSelector, &P::GetSecondaryWeaponStatus,
     &P::SetSecondaryWeaponStatus, &P::SetSecondaryWeapon},
    {"vest", nullptr, &W::armours, &W::armourSelectors, &W::armourPrices, &W::vestPricePanel,
     "vestPricePanel", &W::vestPriceText, &W::selectedArmour, &W::previousArmour,
     &W::selectedArmourSelector, &W::previousArmourSelector, &P::GetVestStatus, &P::SetVestStatus,
     &P::SetArmour},
    {"mask", &W::playerMasks, &W::masks, &W::maskSelectors, &W::maskPrices, &W::maskPricePanel,
     "maskPricePanel", &W::maskPriceText, &W::selectedMask, &W::previousMask,
     &W::selectedMaskSelector, &W::previousMaskSelector, &P::GetMaskStatus, &P::SetMaskStatus,
     &P::SetMask},
}};

void Warn(const std::string& message) {
    Engine::current().trace().Warning("WeaponManager: " + message);
}

// `field` serves only the warning, so an unset reference is reported by name and the caller's
// remaining steps still run.
void SetShown(const Ref<GameObject>& object, bool shown, const char* field) {
    if (GameObject* target = object.get())
        target->SetActive(shown);
    else
        Warn(std::string(field) + " is not set");
}

// Sets the entry at `index` of a scene list active or not; a short list or a missing entry is
// reported and skipped.
void SetEntryShown(std::vector<Ref<GameObject>>& list, int index, bool shown,
                   const std::string& what) {
    // A null result means that the index has no entry. An entry that exists but refers to no
    // object is a separate case, handled below.
    Ref<GameObject>* entry = At(list, index, "WeaponManager " + what);
    if (!entry) return;
    if (GameObject* target = entry->get())
        target->SetActive(shown);
    else
        Warn(what + " entry " + std::to_string(index) + " is not set");
}

void PlayClickSound() {
    if (auto* sound = SoundManager::instance.get())
        sound->ButtonClickSound();
    else
        Warn("no SoundManager to play the click sound");
}

}  // namespace

void WeaponManager::Awake() {
    instance.Register(*this);
}

void WeaponManager::Start() {
    SetInventory();
}

// The presses run through the same path as a player's click, so each equipped item is previewed,
// highlighted and checked. Every accepted press also moves e_weaponSection and sets the shared Buy
// and Next buttons; after four accepted presses the mask is therefore the item that Buy acts on.
void WeaponManager::SetInventory() {
    OnPrimaryWeaponBtnClick(PlayerPrefHandler::GetPrimaryWeapon());
    OnSecondaryWeaponBtnClick(PlayerPrefHandler::GetSecondaryWeapon());
    OnArmourBtnClick(PlayerPrefHandler::GetArmour());
    OnMaskBtnClick(PlayerPrefHandler::GetMask());
}

void WeaponManager::OnPrimaryWeaponBtnClick(int _index) {
    PressItem(e_primaryWeapon, _index);
}
void WeaponManager::OnSecondaryWeaponBtnClick(int _index) {
    PressItem(e_secondaryWeapon, _index);
}
void WeaponManager::OnArmourBtnClick(int _index) {
    PressItem(e_armour, _index);
}
void WeaponManager::OnMaskBtnClick(int _index) {
    PressItem(e_mask, _index);
}

// The display list alone decides what is offered. An item can pass here and still lack a preview,
// a highlight or a price, and the steps that use those lists report the gap themselves.
bool WeaponManager::IsOfferedItem(WeaponSection section, int index) const {
    const ItemKind& kind = kKinds[section];
    const std::vector<Ref<GameObject>>& displays = this->*kind.displays;
    if (index >= 0 && static_cast<std::size_t>(index) < displays.size()) return true;
    Warn(std::string(kind.name) + " " + std::to_string(index) + " is not offered (" +
         std::to_string(displays.size()) + " items)");
    return false;
}

// Moves the screen from the previous item of this kind to the new one, then lets CheckStatus
// decide between equipping and pricing. With previous at 0 and a press on 2, entry 0 is hidden,
// entry 2 is shown and previous becomes 2, ready for the next press.
void WeaponManager::PressItem(WeaponSection section, int index) {
    // Rejected before any state changes, so the selected and previous indices keep naming the item
    // that is on screen.
    if (!IsOfferedItem(section, index)) return;
    const ItemKind& kind = kKinds[section];
    // OnBuyButtonClick has no argument of its own; this and the selected index are how it learns
    // what to sell.
    e_weaponSection = section;
    this->*kind.selected = index;
    this->*kind.selectedSelector = index;

    const std::string name = kind.name;
    if (kind.preview) {
        // Hidden first and shown second, so pressing the same item again ends with it visible. The
        // opposite order would switch it off. The display and highlight pairs below rely on the
        // same order.
        SetEntryShown(this->*kind.preview, this->*kind.previous, false, name + " preview");
        SetEntryShown(this->*kind.preview, index, true, name + " preview");
    } else if (AssetRef<Material>* clothes =
                   At(playerClothes, index, "WeaponManager playerClothes")) {
        // A vest has nothing to hide: setting the new material replaces the old one.
        if (Renderer* skin = playerSkin.get())
            skin->SetMaterial(*clothes);
        else
            Warn("playerSkin is not set");
    }
    SetEntryShown(this->*kind.displays, this->*kind.previous, false, name + " display");
    SetEntryShown(this->*kind.displays, index, true, name + " display");
    SetEntryShown(this->*kind.selectors, this->*kind.previousSelector, false, name + " highlight");
    SetEntryShown(this->*kind.selectors, index, true, name + " highlight");

    // Must follow the hiding above. Moved earlier, the old item would stay visible beside the new
    // one.
    this->*kind.previous = this->*kind.selected;
    this->*kind.previousSelector = this->*kind.selectedSelector;
    CheckStatus(section, index);
}

void WeaponManager::CheckPrimaryWeaponStatus(int _index) {
    CheckStatus(e_primaryWeapon, _index);
}
void WeaponManager::CheckSecondaryWeaponStatus(int _index) {
    CheckStatus(e_secondaryWeapon, _index);
}
void WeaponManager::CheckVestStatus(int _index) {
    CheckStatus(e_armour, _index);
}
void WeaponManager::CheckMaskStatus(int _index) {
    CheckStatus(e_mask, _index);
}

// Decides between two screens: an owned item gets Next and is equipped, any other gets its price
// and Buy. The public Check methods arrive here without a press, which is why the index is tested
// again. A check changes neither the selected index nor e_weaponSection, so Buy still refers to
// the item pressed last.
void WeaponManager::CheckStatus(WeaponSection section, int index) {
    if (!IsOfferedItem(section, index)) return;
    const ItemKind& kind = kKinds[section];
    if (kind.status(index) == 1) {
        SetShown(this->*kind.pricePanel, false, kind.pricePanelField);
        SetShown(buyButton, false, "buyButton");
        SetShown(nextButton, true, "nextButton");
        // Runs on every check of an owned item, so looking at one in the shop already makes it the
        // equipped one.
        kind.equip(index);
        return;
    }

    SetShown(this->*kind.pricePanel, true, kind.pricePanelField);
    // Stays empty when the item has no price, and the label is then left untouched further down.
    std::string priceText;
    if (const int* price =
            At(this->*kind.prices, index, std::string("WeaponManager ") + kind.name + " prices")) {
        // The currency choice concerns primary weapons alone; the other kinds are priced in cash
        // whatever isCash says. A price of 500 reads "$500" in cash and "500" in diamonds, where
        // the image beside it marks the currency. OnBuyButtonClick repeats this condition, and the
        // two must stay the same or the shop would charge a currency other than the one shown.
        const bool inDiamonds = section == e_primaryWeapon && !isCash;
        priceText = (inDiamonds ? "" : "$") + std::to_string(*price);
    }
    if (section == e_primaryWeapon) {
        // The image of the other currency goes off before the current one comes on, so one of the
        // two is left showing.
        SetShown(isCash ? primaryWeaponDiamondImage : primaryWeaponCashImage, false,
                 isCash ? "primaryWeaponDiamondImage" : "primaryWeaponCashImage");
        SetShown(isCash ? primaryWeaponCashImage : primaryWeaponDiamondImage, true,
                 isCash ? "primaryWeaponCashImage" : "primaryWeaponDiamondImage");
    }
    if (!priceText.empty()) {
        if (Text* label = (this->*kind.priceText).get())
            label->SetText(priceText);
        else
            Warn(std::string("the ") + kind.name + " price text is not set");
    }
    SetShown(nextButton, false, "nextButton");
    SetShown(buyButton, true, "buyButton");
}

// Redraws nothing: the price text and currency images follow at the next primary weapon check,
// while Buy reads the flag when it is clicked. Both currencies share one price list, so an entry
// of 300 means 300 in cash or 300 diamonds.
void WeaponManager::CashStatus(bool _status) {
    isCash = _status;
}

// Opens a tab by switching three parallel lists, the scroll view and the camera glide. The section
// that Buy acts on stays as it was, since only pressing an item moves it.
void WeaponManager::OnWeaponSectionClick(int _index) {
    PlayClickSound();
    // Works on one list at a time with that list's own length, so a list that is too short keeps
    // its old entry on screen while the others still switch. The range test comes before the
    // hiding for that reason.
    const auto swap = [&](std::vector<Ref<GameObject>>& list, int& selected, int& previous,
                          const char* field) {
        if (_index < 0 || static_cast<std::size_t>(_index) >= list.size()) {
            Warn(std::string(field) + ": section " + std::to_string(_index) +
                 " is outside a list of " + std::to_string(list.size()));
            return;
        }
        SetEntryShown(list, previous, false, field);
        SetEntryShown(list, _index, true, field);
        selected = _index;
        previous = selected;
    };
    swap(weaponContents, selectedWeaponContent, previousWeaponContent, "weaponContents");
    swap(sectionSelectors, selectedSectionSelector, previousSectionSelector, "sectionSelectors");
    swap(inventoryPricesBG, selectedPriceBG, previousPriceBG, "inventoryPricesBG");

    // Tested again because a refusal inside `swap` ends only the lambda, not this method.
    if (_index >= 0 && static_cast<std::size_t>(_index) < weaponContents.size()) {
        if (ScrollView* scroll = scrollRect.get())
            scroll->content = weaponContents[static_cast<std::size_t>(_index)];
        else
            Warn("scrollRect is not set");
    }

    // Only the section opened last is glided to: a flag left from an earlier tab would otherwise
    // win by the fixed order and carry the camera past the viewpoint asked for.
    isPrimaryWeaponCamLerp = isSecondaryWeaponCamLerp = isClothesCamLerp = isMaskCamLerp = false;
    // Section 0 and any index outside 1 to 3 go to the primary weapon's viewpoint. An index of 7
    // with four-entry lists changes no list but still starts that glide.
    switch (_index) {
        case 1:
            isSecondaryWeaponCamLerp = true;
            break;
        case 2:
            isClothesCamLerp = true;
            break;
        case 3:
            isMaskCamLerp = true;
            break;
        default:
            isPrimaryWeaponCamLerp = true;
            break;
    }
}

// All refusals come before the first write to the profile, so a purchase that is turned down
// leaves balance, ownership and equipment as they were. A sale then charges, marks the item owned,
// equips it and brings the buttons to the state CheckStatus gives an owned item.
void WeaponManager::OnBuyButtonClick() {
    PlayClickSound();
    const int diamonds = PlayerPrefHandler::GetDiamonds();
    const int cash = PlayerPrefHandler::GetCash();
    // The section is a reflected field and may hold a number outside the enum. Indexing the array
    // with it would be undefined behaviour, so the range is tested before kKinds is read.
    if (e_weaponSection < e_primaryWeapon || e_weaponSection > e_mask) {
        Warn("Buy with no known section pressed last (" +
             std::to_string(static_cast<int>(e_weaponSection)) + ")");
        return;
    }
    const WeaponSection section = e_weaponSection;
    const ItemKind& kind = kKinds[section];
    const int item = this->*kind.selected;
    const int* price =
        At(this->*kind.prices, item, std::string("WeaponManager ") + kind.name + " prices");
    if (!price) return;
    // A negative price would pass the balance test and add money: 100 in cash at a price of -50
    // would become 150. Zero is allowed and makes the item free.
    if (*price < 0) {
        Warn(std::string("the price of ") + kind.name + " " + std::to_string(item) +
             " is negative; nothing is sold");
        return;
    }
    // The screen hides Buy for an owned item; a Buy that still arrives must not charge twice.
    if (kind.status(item) == 1) {
        Warn(std::string(kind.name) + " " + std::to_string(item) +
             " is owned already; nothing is sold");
        return;
    }

    const bool inDiamonds = section == e_primaryWeapon && !isCash;
    const int balance = inDiamonds ? diamonds : cash;
    // An exact balance is enough: 500 buys an item priced 500 and leaves 0. Passing this test,
    // with the price known not to be negative, also keeps the subtraction below from going under
    // zero.
    if (balance < *price) {
        SetShown(insufficientCashPanel, true, "insufficientCashPanel");
        if (PanelAnimation* anim = insufficientCashPanelAnim.get())
            anim->PlayIn();
        else
            Warn("insufficientCashPanelAnim is not set");
        return;
    }
    // Needed only to refresh the balance texts. The sale goes through without it.
    MainMenuManager* menu = MainMenuManager::instance.get();
    if (inDiamonds) {
        PlayerPrefHandler::SetDiamonds(balance - *price);
        if (menu) menu->UpdateDiamond();
    } else {
        PlayerPrefHandler::SetCash(balance - *price);
        if (menu) menu->UpdateCash();
    }
    if (!menu) Warn("no MainMenuManager to refresh the balance texts");

    // This mark is what later checks read to equip the item without charging and what makes a
    // repeated Buy stop early.
    kind.setStatus(item, 1);
    kind.equip(item);
    ShowItemPurchasedSuccessfullyPanel();
    SetShown(this->*kind.pricePanel, false, kind.pricePanelField);
    SetShown(buyButton, false, "buyButton");
    SetShown(nextButton, true, "nextButton");
}

void WeaponManager::ShowItemPurchasedSuccessfullyPanel() {
    // Comes before the new start, or an older timer would cut this panel short. With purchases at
    // 0 and 1.5 seconds, the first timer would close the second panel after half a second.
    purchasedPanelOuts_.StopAll(*this);
    SetShown(itemPurchasedSuccessPanel, true, "itemPurchasedSuccessPanel");
    if (PanelAnimation* anim = itemPurchasedSuccessfullyPanelAnim.get())
        anim->PlayIn();
    else
        Warn("itemPurchasedSuccessfullyPanelAnim is not set");
    purchasedPanelOuts_.Start(*this, HideItemPurchasedPanelRoutine());
}

// Nothing disappears at once: the panel plays out after the same wait as after a purchase. Since
// the routine joins the group, the next purchase cancels it too.
void WeaponManager::HideItemPurchasedSuccessPanel() {
    purchasedPanelOuts_.Start(*this, HideItemPurchasedPanelRoutine());
}

Routine WeaponManager::HideItemPurchasedPanelRoutine() {
    // Measured in real time so that a changed time scale neither stretches nor shortens the wait.
    co_await WaitForSecondsRealtime{kPurchasedPanelSeconds};
    if (PanelAnimation* anim = itemPurchasedSuccessfullyPanelAnim.get())
        anim->PlayOut();
    else
        Warn("itemPurchasedSuccessfullyPanelAnim is not set");
}

// Switches the object off, which the play-out routine does not do; it only starts the animation.
void WeaponManager::DeactivateItemPurchaseSuccessPanel() {
    SetShown(itemPurchasedSuccessPanel, false, "itemPurchasedSuccessPanel");
}

void WeaponManager::InsufficientCashPanelOutAnim() {
    if (PanelAnimation* anim = insufficientCashPanelAnim.get())
        anim->PlayOut();
    else
        Warn("insufficientCashPanelAnim is not set");
}

void WeaponManager::DisableInsufficientCashPanel() {
    SetShown(insufficientCashPanel, false, "insufficientCashPanel");
}

// Moves the camera a fraction of the remaining way each frame, so it starts fast and slows near
// the viewpoint. With lerpSpeed 1 and a frame of 0.02 seconds, t is 0.02 and the camera covers 2
// percent of what is left. Such steps only approach the target, so the glide ends at
// kGlideArrivalDistance instead of waiting for an exact match.
void WeaponManager::LateUpdate() {
    struct Glide {
        bool* flag;
        const Ref<GameObject>* point;
        const char* field;
        bool spherical;
    };
    // Each row points at the flag itself, so the code below can end whichever glide it picked. Row
    // order is the priority when several flags are set, as the reflected fields allow.
    const Glide glides[] = {
        {&isPrimaryWeaponCamLerp, &primaryWeaponCamPoint, "primaryWeaponCamPoint", false},
        {&isSecondaryWeaponCamLerp, &secondaryWeaponCamPoint, "secondaryWeaponCamPoint", true},
        {&isClothesCamLerp, &clothesCamPoint, "clothesCamPoint", false},
        {&isMaskCamLerp, &maskCamPoint, "maskCamPoint", false},
    };
    const Glide* glide = nullptr;
    for (const Glide& candidate : glides)
        if (*candidate.flag) {
            glide = &candidate;
            break;
        }
    if (!glide) return;

    GameObject* camera = mainCamera.get();
    GameObject* point = glide->point->get();
    if (!camera || !point) {
        // Cleared, so a scene without its camera or viewpoint is reported once, not every frame.
        Warn(std::string(camera ? glide->field : "mainCamera") + " is not set; the glide stops");
        *glide->flag = false;
        return;
    }
    // Clamped so that a long frame lands on the viewpoint at most: a speed of 5 with a 0.3 second
    // frame gives 1.5, which becomes 1.
    const double t = Mathf::Clamp01(lerpSpeed * Time::deltaTime());
    Transform& from = camera->transform();
    const Transform& to = point->transform();
    // The secondary weapon's viewpoint is approached along an arc, the others in a straight line.
    const Vector3 position = glide->spherical ? Vector3::Slerp(from.position(), to.position(), t)
                                              : Vector3::Lerp(from.position(), to.position(), t);
    from.SetPositionAndRotation(position, Quaternion::Slerp(from.rotation(), to.rotation(), t));
    // Measured after the move, so the glide can end in the same frame that brings the camera
    // close. Only distance counts: the rotation stops wherever it is at that moment, and neither
    // is snapped to the viewpoint.
    if (Vector3::Distance(from.position(), to.position()) < kGlideArrivalDistance)
        *glide->flag = false;
    else
        Engine::current().NoteProgress();
}

HL_REFLECT(WeaponManager, Component) {
    HL_FIELDS(
        mainCamera, primaryWeaponCamPoint, secondaryWeaponCamPoint, clothesCamPoint, maskCamPoint,
        lerpSpeed, isPrimaryWeaponCamLerp, isSecondaryWeaponCamLerp, isClothesCamLerp,
        isMaskCamLerp, playerSkin, playerClothes, playerPrimaryWeapons, playerSecondaryWeapons,
        playerMasks, primaryWeapons, secondaryWeapons, armours, masks, primaryWeaponSelectors,
        secondaryWeaponSelectors, armourSelectors, maskSelectors, weaponContents, scrollRect,
        sectionSelectors, inventoryPricesBG, primaryWeaponButton, secondaryWeaponButton, vestButton,
        maskButton, primaryWeaponPrices, secondaryWeaponPrices, armourPrices, maskPrices,
        primaryWeaponPricePanel, secondaryWeaponPricePanel, vestPricePanel, maskPricePanel,
        primaryWeaponPriceText, secondaryWeaponPriceText, vestPriceText, maskPriceText,
        primaryWeaponCashImage, primaryWeaponDiamondImage, buyButton, nextButton,
        insufficientCashPanel, insufficientCashPanelAnim, itemPurchasedSuccessPanel,
        itemPurchasedSuccessfullyPanelAnim, e_weaponSection, isCash, selectedPrimaryWeapon,
        previousPrimaryWeapon, selectedSecondaryWeapon, previousSecondaryWeapon, selectedArmour,
        previousArmour, selectedMask, previousMask, selectedPrimaryWeaponSelector,
        previousPrimaryWeaponSelector, selectedSecondaryWeaponSelector,
        previousSecondaryWeaponSelector, selectedArmourSelector, previousArmourSelector,
        selectedMaskSelector, previousMaskSelector, selectedWeaponContent, previousWeaponContent,
        selectedSectionSelector, previousSectionSelector, selectedPriceBG, previousPriceBG);
    HL_METHODS(SetInventory, OnWeaponSectionClick, OnPrimaryWeaponBtnClick,
               OnSecondaryWeaponBtnClick, OnArmourBtnClick, OnMaskBtnClick,
               CheckPrimaryWeaponStatus, CheckSecondaryWeaponStatus, CheckVestStatus,
               CheckMaskStatus, CashStatus, OnBuyButtonClick, ShowItemPurchasedSuccessfullyPanel,
               HideItemPurchasedSuccessPanel, DeactivateItemPurchaseSuccessPanel,
               InsufficientCashPanelOutAnim, DisableInsufficientCashPanel);
}

}  // namespace hl
