// The main menu's controller: first-visit seeding, the three screens and their two-step changes,
// the game mode, the cash, diamond and experience displays, the rewarded-video offers and the
// daily reward payouts, and the load of the gameplay scene.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/data/TypeDesc.h"
#include "platform/time/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shared/GameMode.h"

namespace hl {

class DailyReward;
class PanelAnimation;
class ProgressBar;

enum CurrentMenu : int { mainMenu = 0, weaponSelection = 1, chapterSelection = 2 };
HL_ENUM(CurrentMenu, mainMenu, weaponSelection, chapterSelection)

// One row of the daily reward table: what claiming that day pays, and what the reward panel says.
struct DailyPrize {
    int cash = 0;
    int diamonds = 0;
    std::string_view message;
};

class MainMenuManager final : public Component {
    HL_COMPONENT(MainMenuManager)

    static constexpr int kCashVideoReward = 500;
    static constexpr int kDiamondVideoReward = 10;
    static constexpr double kFirstXPDisplayDelay = 0.75;       // seconds of game time
    static constexpr double kVideoNotAvailableShowTime = 2.0;  // seconds of real time

    static inline Singleton<MainMenuManager> instance;
    // The game-mode button pressed last and the one whose highlight is on; both outlive the scene.
    static inline int selectedMissionMode = 0;
    static inline int previousMissionMode = 0;

    // The prize of day 1 to 7; null for any other day.
    [[nodiscard]] static const DailyPrize* DailyPrizeFor(int day);

    // Screen changes: the click handlers start them, the end-of-play-out handlers finish them.
    void OnMainMenuNextClick();
    void OnMainMenuOutAnimComplete();
    void OnWeaponSelectionNextClick();
    void OnWeaponSelectionBackClick();
    void OnWeaponSelectionOutAnimComplete();
    void OnLevelSelectionNextClick();
    void OnLevelSelectionBackClick();
    void OnLevelSelectionOutAnimComplete();
    void ShowWeaponSelectionPlayer();
    void HideWeaponSelectionPlayer();
    void LoadScene(std::string _sceneName);

    // Game mode.
    void OnMissionClick(int _index);

    // Balances and experience.
    void UpdateCash();
    void UpdateDiamond();
    void RewardCash(int _value);
    void RewardDiamond(int _diamond);
    void UpdatePlayerXP();

    // Rewarded videos.
    void WatchVideoCashPopupClick(bool _value);
    void WatchVideoDiamondPopupClick(bool _value);
    void OnShowCashRewardedVideoClick();
    void OnShowDiamondRewardedVideo();
    void CashRewardedVideoComplete(const std::string& placeholder);
    void DiamondRewardedVideoComplete(const std::string& placeholder);
    void HideRewardedVideoNotAvailablePanel();
    void DisableRewardedVideoNotAvailable();

    // Daily reward.
    void OnDailyRewardBtnClick();
    void OnDailyRewardBackClick();
    void DisableDailyRewardPanel();
    void HideDailyRewardSuccessPanel();
    void DisableDailyRewardSuccessPanel();
    // The game's claim handler of the daily reward package, installed by every controller when it
    // is created: pays the prize of `day` (1 to 7) through the registered controller, writes the
    // message into the second child of the screen's reward panel and shows it, marks tile
    // `day - 1` as claimed (its panel animation switched off, its first child hidden) and stores
    // "Day". A day outside 1 to 7 does nothing.
    static void OnClaimPrize(DailyReward& screen, int day);

    // Screens and pop-ups, supplied by the scene.
    Ref<GameObject> mainMenuPanel;
    Ref<GameObject> weaponSelectionPanel;
    Ref<GameObject> levelSelectionPanel;
    Ref<GameObject> loadingScreen;
    Ref<GameObject> watchVideoCashPopup;
    Ref<GameObject> watchVideoDiamondPopup;
    Ref<GameObject> weaponSelectionPlayer;
    Ref<GameObject> rewardedVideoNotAvailablePanel;
    Ref<GameObject> dailyRewardPanel;
    std::vector<Ref<GameObject>> missionHighlighter;  // one per game-mode button
    // Panel animations.
    std::vector<Ref<PanelAnimation>> mainMenuGA;
    std::vector<Ref<PanelAnimation>> weaponSelectionGA;
    std::vector<Ref<PanelAnimation>> chapterSelectionGA;
    Ref<PanelAnimation> watchVideoCashPanelAnim;
    Ref<PanelAnimation> watchVideoDiamondPanelAnim;
    Ref<PanelAnimation> rewardedVideoNotAvailablePanelAnim;
    Ref<PanelAnimation> dailyRewardSuccessPanel;  // its own object is the success panel
    Ref<PanelAnimation> dailyRewardPanelAnim;
    // Loading, balances and experience.
    Ref<Text> loadintText;
    Ref<Slider> loadingSlider;
    std::vector<Ref<Text>> cashText;
    std::vector<Ref<Text>> diamondText;
    Ref<ProgressBar> xpBar;
    Ref<Text> xpText;
    Ref<Text> rankText;
    int startingCash = 0;
    // State.
    GameMode gameMode = singlePlayer;
    CurrentMenu currentMenu = mainMenu;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine RewardedVideoNotAvailableOutAnim();

    void SeedFirstVisit();
    void StartAds();
    void SetGameMode(GameMode mode);
    void ClickSound();
    void ShowRewardedVideo(bool cash);

    // Tokens of the handlers on the ad client's completed event, so a handler left by a video that
    // did not complete is never attached a second time. They are added with this controller as
    // owner, so the client drops them when the menu scene goes.
    std::uint64_t cashRewardHandler_ = 0;
    std::uint64_t diamondRewardHandler_ = 0;
};

}  // namespace hl
