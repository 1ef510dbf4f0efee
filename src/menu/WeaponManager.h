// The loadout shop of the main menu: previews items on the character model, equips owned ones,
// prices and sells the others for cash (primary weapons also for diamonds), and glides the menu
// camera to the viewpoint of the open section. Ownership and the equipped items live in the
// profile; nothing of the shop's own state outlives the menu visit.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineGroup.h"
#include "platform/core/Singleton.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"
#include "platform/time/Routine.h"

namespace hl {

class Button;
class PanelAnimation;
class Renderer;
class ScrollView;
class Text;

// Also the index of a section in the per-section lists.
enum WeaponSection : int { e_primaryWeapon = 0, e_secondaryWeapon = 1, e_armour = 2, e_mask = 3 };
HL_ENUM(WeaponSection, e_primaryWeapon, e_secondaryWeapon, e_armour, e_mask)

class WeaponManager final : public Component {
    HL_COMPONENT(WeaponManager)

    // Real time the item-bought panel stays before it plays out.
    static constexpr double kPurchasedPanelSeconds = 2.0;
    // The glide toward a viewpoint ends once the camera is this close to it.
    static constexpr double kGlideArrivalDistance = 0.1;

    static inline Singleton<WeaponManager> instance;

    // Presses the equipped primary weapon, secondary weapon, vest and mask, in that order.
    void SetInventory();
    void OnWeaponSectionClick(int _index);

    // Pressing an item previews it and checks its ownership.
    void OnPrimaryWeaponBtnClick(int _index);
    void OnSecondaryWeaponBtnClick(int _index);
    void OnArmourBtnClick(int _index);
    void OnMaskBtnClick(int _index);

    // An owned item is equipped at once; any other shows its price and Buy.
    void CheckPrimaryWeaponStatus(int _index);
    void CheckSecondaryWeaponStatus(int _index);
    void CheckVestStatus(int _index);
    void CheckMaskStatus(int _index);

    // True prices primary weapons in cash, false in diamonds.
    void CashStatus(bool _status);
    // Buys the selected item of the section whose item was pressed last.
    void OnBuyButtonClick();

    void ShowItemPurchasedSuccessfullyPanel();
    void HideItemPurchasedSuccessPanel();
    void DeactivateItemPurchaseSuccessPanel();
    void InsufficientCashPanelOutAnim();
    void DisableInsufficientCashPanel();

    // Camera.
    Ref<GameObject> mainCamera;
    Ref<GameObject> primaryWeaponCamPoint;
    Ref<GameObject> secondaryWeaponCamPoint;
    Ref<GameObject> clothesCamPoint;
    Ref<GameObject> maskCamPoint;
    double lerpSpeed = 1;  // per second
    bool isPrimaryWeaponCamLerp = false;
    bool isSecondaryWeaponCamLerp = false;
    bool isClothesCamLerp = false;
    bool isMaskCamLerp = false;

    // Character preview.
    Ref<Renderer> playerSkin;
    std::vector<AssetRef<Material>> playerClothes;
    std::vector<Ref<GameObject>> playerPrimaryWeapons;
    std::vector<Ref<GameObject>> playerSecondaryWeapons;
    std::vector<Ref<GameObject>> playerMasks;

    // Shop screen.
    std::vector<Ref<GameObject>> primaryWeapons;
    std::vector<Ref<GameObject>> secondaryWeapons;
    std::vector<Ref<GameObject>> armours;
    std::vector<Ref<GameObject>> masks;
    std::vector<Ref<GameObject>> primaryWeaponSelectors;
    std::vector<Ref<GameObject>> secondaryWeaponSelectors;
    std::vector<Ref<GameObject>> armourSelectors;
    std::vector<Ref<GameObject>> maskSelectors;
    std::vector<Ref<GameObject>> weaponContents;
    Ref<ScrollView> scrollRect;
    std::vector<Ref<GameObject>> sectionSelectors;
    std::vector<Ref<GameObject>> inventoryPricesBG;
    Ref<Button> primaryWeaponButton;
    Ref<Button> secondaryWeaponButton;
    Ref<Button> vestButton;
    Ref<Button> maskButton;
    std::vector<int> primaryWeaponPrices;
    std::vector<int> secondaryWeaponPrices;
    std::vector<int> armourPrices;
    std::vector<int> maskPrices;
    Ref<GameObject> primaryWeaponPricePanel;
    Ref<GameObject> secondaryWeaponPricePanel;
    Ref<GameObject> vestPricePanel;
    Ref<GameObject> maskPricePanel;
    Ref<Text> primaryWeaponPriceText;
    Ref<Text> secondaryWeaponPriceText;
    Ref<Text> vestPriceText;
    Ref<Text> maskPriceText;
    Ref<GameObject> primaryWeaponCashImage;
    Ref<GameObject> primaryWeaponDiamondImage;
    Ref<GameObject> buyButton;
    Ref<GameObject> nextButton;
    Ref<GameObject> insufficientCashPanel;
    Ref<PanelAnimation> insufficientCashPanelAnim;
    Ref<GameObject> itemPurchasedSuccessPanel;
    Ref<PanelAnimation> itemPurchasedSuccessfullyPanelAnim;

    // Working state, afresh with each menu visit.
    WeaponSection e_weaponSection = e_primaryWeapon;
    bool isCash = false;
    int selectedPrimaryWeapon = 0;
    int previousPrimaryWeapon = 0;
    int selectedSecondaryWeapon = 0;
    int previousSecondaryWeapon = 0;
    int selectedArmour = 0;
    int previousArmour = 0;
    int selectedMask = 0;
    int previousMask = 0;
    int selectedPrimaryWeaponSelector = 0;
    int previousPrimaryWeaponSelector = 0;
    int selectedSecondaryWeaponSelector = 0;
    int previousSecondaryWeaponSelector = 0;
    int selectedArmourSelector = 0;
    int previousArmourSelector = 0;
    int selectedMaskSelector = 0;
    int previousMaskSelector = 0;
    int selectedWeaponContent = 0;
    int previousWeaponContent = 0;
    int selectedSectionSelector = 0;
    int previousSectionSelector = 0;
    int selectedPriceBG = 0;
    int previousPriceBG = 0;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    // True when `index` is an item of the section's list; otherwise warns.
    [[nodiscard]] bool IsOfferedItem(WeaponSection section, int index) const;
    void PressItem(WeaponSection section, int index);
    void CheckStatus(WeaponSection section, int index);
    // Waits kPurchasedPanelSeconds of real time, then plays the item-bought panel out.
    Routine HideItemPurchasedPanelRoutine();

    // The item-bought panel's scheduled play-outs; a new purchase stops those of the one before,
    // so its panel stays its full time.
    RoutineGroup purchasedPanelOuts_;
};

}  // namespace hl
