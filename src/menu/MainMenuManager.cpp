// The main menu. Screens change in two steps: a Next or Back handler names the target in
// `currentMenu` and plays the old screen out; the end-of-play-out handler bound in the scene
// switches the objects and plays the next screen in.
#include "menu/MainMenuManager.h"

#include <array>
#include <string>

#include "menu/AdInitializer.h"
#include "menu/SoundManager.h"
#include "mission/GameManager.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/kits/ProgressBar.h"
#include "platform/kits/ads/AdClient.h"
#include "platform/kits/dailyreward/DailyReward.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/PlayerPrefHandler.h"
#include "profile/SceneLoadingRoutine.h"
#include "profile/StoredAmount.h"

namespace hl {

namespace {

// Drives the menu from button clicks and from handlers that run when an animation ends.
// currentMenu links the two: a click stores where to go, and the handler for the weapon selection
// reads it to tell Next from Back. Money from videos and daily prizes takes one route: the
// profile's balance is read, raised through AddToStoredAmount and written back, and then the texts
// are refreshed from the profile. The registered menu also mirrors gameMode into
// MenuGameMode::value. Missing scene references are warned about and skipped, so one gap does not
// stop the rest of a step.
constexpr std::array<DailyPrize, 7> kDailyPrizes{{
    {1000, 0, "You are Rewarded by 1000 Cash"},
    {0, 50, "You are Rewarded by 50 Diamonds"},
    {2000, 100, "You are Rewarded by 2000 Cash + 100 Diamonds"},
    {3000, 150, "You are Rewarded by 3000 Cash + 150 Diamonds"},
    {0, 200, "You are Rewarded by 200 Diamonds"},
    {30000, 250, "You are Rewarded by 30000 Cash + 250 Diamonds"},
    {50000, 300, "You are Rewarded by 50000 Cash + 300 Diamonds"},
}};

void Warn(const std::string& message) {
    Engine::current().trace().Warning("MainMenuManager: " + message);
}

void SetActive(const Ref<GameObject>& object, bool active, const char* field) {
    SetActiveChecked(object, active, "MainMenuManager: ", field);
}

void PlayIn(const Ref<PanelAnimation>& animation, const char* field) {
    if (PanelAnimation* target = animation.get())
        target->PlayIn();
    else
        Warn(std::string(field) + " is not set");
}

void PlayOut(const Ref<PanelAnimation>& animation, const char* field) {
    if (PanelAnimation* target = animation.get())
        target->PlayOut();
    else
        Warn(std::string(field) + " is not set");
}

void PlayInAll(const std::vector<Ref<PanelAnimation>>& animations, const char* field) {
    for (const auto& animation : animations) PlayIn(animation, field);
}

void PlayOutAll(const std::vector<Ref<PanelAnimation>>& animations, const char* field) {
    for (const auto& animation : animations) PlayOut(animation, field);
}

void SetTexts(const std::vector<Ref<Text>>& texts, int value, const char* field) {
    const std::string digits = std::to_string(value);
    for (const auto& text : texts) {
        if (Text* target = text.get())
            target->SetText(digits);
        else
            Warn(std::string(field) + " has an entry that is not set");
    }
}

}  // namespace

// Days count from 1 while the table counts from 0: day 3 reads entry 2, 2000 cash and 100
// diamonds, and days 0 and 8 give null. The pointer leads into the constant table, so it stays
// valid and the caller must not free it.
const DailyPrize* MainMenuManager::DailyPrizeFor(int day) {
    if (day < 1 || day > static_cast<int>(kDailyPrizes.size())) return nullptr;
    return &kDailyPrizes[static_cast<std::size_t>(day - 1)];
}

void MainMenuManager::Awake() {
    // A menu that fails to register must not publish its mode over that of the registered one.
    if (instance.Register(*this)) MenuGameMode::value = gameMode;
    // OnClaimPrize is static, so this hook holds no menu object; the menu to pay is looked up at
    // the moment of the claim.
    DailyReward::onClaimPrize = &MainMenuManager::OnClaimPrize;
    // The analytics client is ready as soon as the engine runs: it has no initialisation step.
}

void MainMenuManager::Start() {
    // Has to come before the balances are shown, since on a first visit it writes the starting
    // cash that UpdateCash reads.
    SeedFirstVisit();
    currentMenu = mainMenu;
    UpdateCash();
    UpdateDiamond();
    // The method is found by its name, so renaming it means changing this string and the
    // HL_METHODS list too.
    Invoke("UpdatePlayerXP", kFirstXPDisplayDelay);
    Analytics::ProgressionEvent(ProgressionStatus::Start, "In_Main_Menu");
    Device::SetSleepTimeout(SleepTimeout::NeverSleep);
    StartAds();
    // A one-time request to open on the chapters. It is cleared at once so that the next visit
    // starts on the main menu, and it is handled after currentMenu was set above, which would
    // otherwise overwrite the target. The panels are switched directly, without a play-out.
    if (GameManager::isChapSelection) {
        GameManager::isChapSelection = false;
        SetActive(mainMenuPanel, false, "mainMenuPanel");
        currentMenu = chapterSelection;
        SetActive(levelSelectionPanel, true, "levelSelectionPanel");
    }
}

void MainMenuManager::OnDestroy() {
    // Catches a mode written straight into the field rather than through the mode buttons.
    if (instance == this) MenuGameMode::value = gameMode;
}

void MainMenuManager::SeedFirstVisit() {
    // The key marks a profile that has been seeded. Without this return, every visit would reset
    // the cash to startingCash and the unlocked chapters to 1.
    if (PlayerPrefs::HasKey(PlayerPrefHandler::kFirstSessionKey)) return;
    PlayerPrefs::SetInt(PlayerPrefHandler::kFirstSessionKey, 1);
    PlayerPrefHandler::SetCash(startingCash);
    PlayerPrefHandler::SetPrimaryWeaponStatus(0, 1);
    PlayerPrefHandler::SetSecondaryWeaponStatus(0, 1);
    PlayerPrefHandler::SetVestStatus(0, 1);
    PlayerPrefHandler::SetMaskStatus(0, 1);
    PlayerPrefHandler::SetTotalUnlockedChapters(1);
}

void MainMenuManager::StartAds() {
    if (Device::internetReachability() == InternetReachability::NotReachable) {
        AdInitializer::isAdsReady = false;
        return;
    }
    // The flag is true once the bridge has begun initialising, and a second start is not wanted
    // then. If the bridge found no internet access, the flag is false; the first menu start that
    // finds access gets past this line, and CustomStart sets the flag again, so later visits
    // return here.
    if (AdInitializer::isAdsReady) return;
    if (auto* bridge = AdInitializer::instance.get())
        bridge->CustomStart();
    else
        Warn("no AdInitializer to start the ad client");
}

void MainMenuManager::ClickSound() {
    if (auto* sound = SoundManager::instance.get())
        sound->ButtonClickSound();
    else
        Warn("no SoundManager for the click");
}

// The field changes on whichever menu is called, but the shared value follows the registered one
// alone.
void MainMenuManager::SetGameMode(GameMode mode) {
    gameMode = mode;
    if (instance == this) MenuGameMode::value = mode;
}

// Screens.

void MainMenuManager::OnMainMenuNextClick() {
    ClickSound();
    currentMenu = weaponSelection;
    PlayOutAll(mainMenuGA, "mainMenuGA");
    Analytics::ProgressionEvent(ProgressionStatus::Start, "In_Weapon_Selection");
}

void MainMenuManager::OnMainMenuOutAnimComplete() {
    SetActive(mainMenuPanel, false, "mainMenuPanel");
    SetActive(weaponSelectionPlayer, true, "weaponSelectionPlayer");
    SetActive(weaponSelectionPanel, true, "weaponSelectionPanel");
    PlayInAll(weaponSelectionGA, "weaponSelectionGA");
}

void MainMenuManager::OnWeaponSelectionNextClick() {
    ClickSound();
    // Modes other than singlePlayer have no next screen here. The click is heard, but currentMenu
    // stays and nothing plays out.
    if (gameMode != singlePlayer) return;
    currentMenu = chapterSelection;
    PlayOutAll(weaponSelectionGA, "weaponSelectionGA");
    Analytics::ProgressionEvent(ProgressionStatus::Start, "In_Chapter_Selection");
}

void MainMenuManager::OnWeaponSelectionBackClick() {
    ClickSound();
    // Stored before the play-out starts, because OnWeaponSelectionOutAnimComplete decides from it
    // which screen follows.
    currentMenu = mainMenu;
    PlayOutAll(weaponSelectionGA, "weaponSelectionGA");
}

void MainMenuManager::OnWeaponSelectionOutAnimComplete() {
    // Still naming this screen means that neither Next nor Back asked to leave, so the panel stays
    // up.
    if (currentMenu == weaponSelection) return;
    // Ruled out before anything is hidden; otherwise an unexpected value would take the weapon
    // selection away with no screen to replace it.
    if (currentMenu != mainMenu && currentMenu != chapterSelection) {
        Warn("currentMenu " + std::to_string(static_cast<int>(currentMenu)) +
             " names no screen; the weapon selection stays");
        return;
    }
    SetActive(weaponSelectionPanel, false, "weaponSelectionPanel");
    SetActive(weaponSelectionPlayer, false, "weaponSelectionPlayer");
    if (currentMenu == mainMenu) {
        SetActive(mainMenuPanel, true, "mainMenuPanel");
        PlayInAll(mainMenuGA, "mainMenuGA");
    } else {
        SetActive(levelSelectionPanel, true, "levelSelectionPanel");
        PlayInAll(chapterSelectionGA, "chapterSelectionGA");
    }
}

void MainMenuManager::OnLevelSelectionNextClick() {
    ClickSound();
    LoadScene("Gameplay");
}

void MainMenuManager::OnLevelSelectionBackClick() {
    ClickSound();
    currentMenu = weaponSelection;
    PlayOutAll(chapterSelectionGA, "chapterSelectionGA");
}

// Needs no look at currentMenu: Back is the one button here that plays this screen out, as Next
// loads the gameplay scene directly.
void MainMenuManager::OnLevelSelectionOutAnimComplete() {
    SetActive(levelSelectionPanel, false, "levelSelectionPanel");
    SetActive(weaponSelectionPanel, true, "weaponSelectionPanel");
    SetActive(weaponSelectionPlayer, true, "weaponSelectionPlayer");
    PlayInAll(weaponSelectionGA, "weaponSelectionGA");
}

void MainMenuManager::ShowWeaponSelectionPlayer() {
    SetActive(weaponSelectionPlayer, true, "weaponSelectionPlayer");
}

void MainMenuManager::HideWeaponSelectionPlayer() {
    SetActive(weaponSelectionPlayer, false, "weaponSelectionPlayer");
}

void MainMenuManager::LoadScene(std::string _sceneName) {
    StartCoroutine(
        SceneLoadingRoutine(std::move(_sceneName), loadingScreen, loadintText, loadingSlider));
}

// Game mode.

void MainMenuManager::OnMissionClick(int _index) {
    ClickSound();
    // Checked before the selection changes, so a rejected index leaves both the highlight and the
    // mode alone. It also makes the unchecked indexing with selectedMissionMode further down
    // valid.
    if (!At(missionHighlighter, _index, "MainMenuManager missionHighlighter")) return;
    selectedMissionMode = _index;
    // The highlight index outlives the scene, so it may name a button this scene lacks.
    if (At(missionHighlighter, previousMissionMode, "MainMenuManager missionHighlighter"))
        SetActive(missionHighlighter[static_cast<std::size_t>(previousMissionMode)], false,
                  "missionHighlighter");
    // Comes after the old highlight is switched off, so that clicking the mission already chosen
    // leaves it lit.
    SetActive(missionHighlighter[static_cast<std::size_t>(selectedMissionMode)], true,
              "missionHighlighter");
    previousMissionMode = _index;
    // Button 0 is the one that sets a mode. The others move the highlight and keep the mode as it
    // was, so what OnWeaponSelectionNextClick allows does not depend on them.
    if (_index == 0) SetGameMode(singlePlayer);
}

// Balances and experience.

void MainMenuManager::UpdateCash() {
    SetTexts(cashText, PlayerPrefHandler::GetCash(), "cashText");
}

void MainMenuManager::UpdateDiamond() {
    SetTexts(diamondText, PlayerPrefHandler::GetDiamonds(), "diamondText");
}

// The new balance is stored first because UpdateCash takes its number from the profile, not from
// here.
void MainMenuManager::RewardCash(int _value) {
    PlayerPrefHandler::SetCash(AddToStoredAmount(PlayerPrefHandler::GetCash(), _value));
    UpdateCash();
}

void MainMenuManager::RewardDiamond(int _diamond) {
    PlayerPrefHandler::SetDiamonds(AddToStoredAmount(PlayerPrefHandler::GetDiamonds(), _diamond));
    UpdateDiamond();
}

// The three displays are checked one by one, so a missing bar still lets the texts update. With 40
// points and a target of 100 the text reads "40 / 100".
void MainMenuManager::UpdatePlayerXP() {
    const int xp = PlayerPrefHandler::GetXP();
    const int target = PlayerPrefHandler::GetTargetXP();
    const std::string rank = PlayerPrefHandler::GetPlayerRank();
    if (ProgressBar* bar = xpBar.get())
        bar->SetValue(xp, target);
    else
        Warn("xpBar is not set");
    if (Text* text = xpText.get())
        text->SetText(std::to_string(xp) + " / " + std::to_string(target));
    else
        Warn("xpText is not set");
    if (Text* text = rankText.get())
        text->SetText(rank);
    else
        Warn("rankText is not set");
}

// Rewarded videos.

void MainMenuManager::WatchVideoCashPopupClick(bool _value) {
    ClickSound();
    if (_value) {
        // The weapon selection's player is hidden while the popup is open, and the closing branch
        // brings it back.
        if (currentMenu == weaponSelection)
            SetActive(weaponSelectionPlayer, false, "weaponSelectionPlayer");
        SetActive(watchVideoCashPopup, true, "watchVideoCashPopup");
        PlayIn(watchVideoCashPanelAnim, "watchVideoCashPanelAnim");
    } else {
        // Without this test, closing the popup over the main menu would switch on the weapon
        // selection's player there.
        if (currentMenu == weaponSelection)
            SetActive(weaponSelectionPlayer, true, "weaponSelectionPlayer");
        PlayOut(watchVideoCashPanelAnim, "watchVideoCashPanelAnim");
    }
}

void MainMenuManager::WatchVideoDiamondPopupClick(bool _value) {
    ClickSound();
    if (_value) {
        if (currentMenu == weaponSelection)
            SetActive(weaponSelectionPlayer, false, "weaponSelectionPlayer");
        SetActive(watchVideoDiamondPopup, true, "watchVideoDiamondPopup");
        PlayIn(watchVideoDiamondPanelAnim, "watchVideoDiamondPanelAnim");
    } else {
        // Follows the same rule as the cash popup: the player returns only on the screen it
        // belongs to.
        if (currentMenu == weaponSelection)
            SetActive(weaponSelectionPlayer, true, "weaponSelectionPlayer");
        PlayOut(watchVideoDiamondPanelAnim, "watchVideoDiamondPanelAnim");
    }
}

void MainMenuManager::OnShowCashRewardedVideoClick() {
    ShowRewardedVideo(true);
}

void MainMenuManager::OnShowDiamondRewardedVideo() {
    ShowRewardedVideo(false);
}

void MainMenuManager::ShowRewardedVideo(bool cash) {
    AdClient& ads = AdClient::Current();
    // Settled before any handler is touched, so a click that cannot start a video leaves no reward
    // waiting for a later one.
    if (!ads.IsRewardedVideoAvailable(AdClient::kMainMenuPlacement)) {
        SetActive(rewardedVideoNotAvailablePanel, true, "rewardedVideoNotAvailablePanel");
        PlayIn(rewardedVideoNotAvailablePanelAnim, "rewardedVideoNotAvailablePanelAnim");
        return;
    }
    // Only the handler of the video about to play stays attached: one left by a video of the
    // other kind that did not complete would otherwise pay for this one as well.
    std::uint64_t& other = cash ? diamondRewardHandler_ : cashRewardHandler_;
    // The variable is a reference to the member, so the zero written next clears the stored token
    // of the other kind.
    ads.onRewardedVideoCompleted.Remove(other);
    other = 0;
    std::uint64_t& handler = cash ? cashRewardHandler_ : diamondRewardHandler_;
    // A video of the same kind that was shown but not completed leaves its handler attached. It is
    // reused here, since adding a second would pay twice for one video.
    if (!ads.onRewardedVideoCompleted.Contains(handler)) {
        handler =
            ads.onRewardedVideoCompleted.Add(*this, [this, cash](const std::string& placement) {
                if (cash)
                    CashRewardedVideoComplete(placement);
                else
                    DiamondRewardedVideoComplete(placement);
            });
    }
    // Shown last, so that the reward handler is already in place when the completion is reported,
    // however soon that happens.
    ads.ShowRewardedVideo(AdClient::kMainMenuPlacement);
}

void MainMenuManager::CashRewardedVideoComplete(const std::string& /*placeholder*/) {
    PlayerPrefHandler::SetCash(AddToStoredAmount(PlayerPrefHandler::GetCash(), kCashVideoReward));
    UpdateCash();
    // The handler detaches itself after paying, which limits it to one payment. Left attached, it
    // would pay again at the next completed video, whatever had started that video.
    AdClient::Current().onRewardedVideoCompleted.Remove(cashRewardHandler_);
    cashRewardHandler_ = 0;
}

void MainMenuManager::DiamondRewardedVideoComplete(const std::string& /*placeholder*/) {
    PlayerPrefHandler::SetDiamonds(
        AddToStoredAmount(PlayerPrefHandler::GetDiamonds(), kDiamondVideoReward));
    UpdateDiamond();
    // Ends the diamond reward in the same way; the zeroed token makes the next diamond video
    // attach a new handler.
    AdClient::Current().onRewardedVideoCompleted.Remove(diamondRewardHandler_);
    diamondRewardHandler_ = 0;
}

void MainMenuManager::HideRewardedVideoNotAvailablePanel() {
    StartCoroutine(RewardedVideoNotAvailableOutAnim());
}

Routine MainMenuManager::RewardedVideoNotAvailableOutAnim() {
    // Waits in real time, so a changed time scale neither stretches nor shortens the notice. The
    // panel object stays active after the play-out until DisableRewardedVideoNotAvailable switches
    // it off.
    co_await WaitForSecondsRealtime{kVideoNotAvailableShowTime};
    PlayOut(rewardedVideoNotAvailablePanelAnim, "rewardedVideoNotAvailablePanelAnim");
}

void MainMenuManager::DisableRewardedVideoNotAvailable() {
    SetActive(rewardedVideoNotAvailablePanel, false, "rewardedVideoNotAvailablePanel");
}

// Daily reward.

void MainMenuManager::OnDailyRewardBtnClick() {
    ClickSound();
    SetActive(dailyRewardPanel, true, "dailyRewardPanel");
    PlayIn(dailyRewardPanelAnim, "dailyRewardPanelAnim");
}

void MainMenuManager::OnDailyRewardBackClick() {
    ClickSound();
    PlayOut(dailyRewardPanelAnim, "dailyRewardPanelAnim");
}

void MainMenuManager::DisableDailyRewardPanel() {
    SetActive(dailyRewardPanel, false, "dailyRewardPanel");
}

void MainMenuManager::HideDailyRewardSuccessPanel() {
    PlayOut(dailyRewardSuccessPanel, "dailyRewardSuccessPanel");
}

// Closes two layers: it hides the success panel and then goes through the Back handler, so the
// daily reward screen plays out as well, with the click sound. The field refers to the animation,
// so the panel is reached through its object.
void MainMenuManager::DisableDailyRewardSuccessPanel() {
    if (PanelAnimation* success = dailyRewardSuccessPanel.get())
        success->gameObject().SetActive(false);
    else
        Warn("dailyRewardSuccessPanel is not set");
    OnDailyRewardBackClick();
}

void MainMenuManager::OnClaimPrize(DailyReward& screen, int day) {
    // A day outside 1 to 7 leaves here before anything is paid, shown or stored.
    const DailyPrize* prize = DailyPrizeFor(day);
    if (!prize) {
        Warn("the daily reward claimed day " + std::to_string(day) + ", which has no prize");
        return;
    }
    if (MainMenuManager* menu = instance.get()) {
        // Zero parts are skipped, so the texts of a balance that does not change are not
        // rewritten: day 1 pays 1000 cash and never touches the diamonds.
        if (prize->cash != 0) menu->RewardCash(prize->cash);
        if (prize->diamonds != 0) menu->RewardDiamond(prize->diamonds);
    } else {
        Warn("no menu controller registered to pay the daily reward");
    }
    if (GameObject* panel = screen.rewardPanel.get()) {
        const auto& children = panel->children();
        Text* message = children.size() > 1 ? children[1]->GetComponent<Text>() : nullptr;
        if (message)
            message->SetText(std::string(prize->message));
        else
            Warn("the daily reward panel's second child has no text for the message");
        // Activated after the message is set, so the panel does not appear with the text of an
        // earlier claim.
        panel->SetActive(true);
    } else {
        Warn("the daily reward screen has no reward panel");
    }
    std::vector<GameObject*> tiles = screen.Tiles();
    // Day 1 belongs to tile 0. Two tests are needed: the first covers a day beyond the end of the
    // list, the second an entry within it that holds null. The entry points into the local list
    // and must not be kept.
    if (GameObject** entry = At(tiles, day - 1, "MainMenuManager daily reward tiles")) {
        if (GameObject* tile = *entry) {
            // Marks the tile as claimed by stopping its animation and hiding its first child, so
            // the order of a tile's children matters.
            if (auto* animation = tile->GetComponent<PanelAnimation>())
                animation->SetEnabled(false);
            else
                Warn("daily reward tile " + std::to_string(day) + " has no panel animation");
            if (!tile->children().empty())
                tile->children().front()->SetActive(false);
            else
                Warn("daily reward tile " + std::to_string(day) + " has no child to hide");
        } else {
            Warn("daily reward tile " + std::to_string(day) + " is not set");
        }
    }
    // The gaps in the screen handled above merely warn, so the claimed day is recorded for each
    // day that has a prize.
    PlayerPrefs::SetInt(PlayerPrefHandler::kDayKey, day);
}

HL_REFLECT(MainMenuManager, Component) {
    HL_CLASS_STATE(selectedMissionMode, previousMissionMode);
    // The mode it writes for the mission scene to read.
    t.ClassState<&MenuGameMode::value>("MenuGameMode.value");
    HL_FIELDS(mainMenuPanel, weaponSelectionPanel, levelSelectionPanel, loadingScreen,
              watchVideoCashPopup, watchVideoDiamondPopup, weaponSelectionPlayer,
              rewardedVideoNotAvailablePanel, dailyRewardPanel, missionHighlighter, mainMenuGA,
              weaponSelectionGA, chapterSelectionGA, watchVideoCashPanelAnim,
              watchVideoDiamondPanelAnim, rewardedVideoNotAvailablePanelAnim,
              dailyRewardSuccessPanel, dailyRewardPanelAnim, loadintText, loadingSlider, cashText,
              diamondText, xpBar, xpText, rankText, startingCash, gameMode, currentMenu);
    // Includes UpdatePlayerXP, which Start invokes by name, and the handlers that the scene binds
    // to animation ends; a method dropped from the list can no longer be reached that way.
    HL_METHODS(
        OnMainMenuNextClick, OnMainMenuOutAnimComplete, OnWeaponSelectionNextClick,
        OnWeaponSelectionBackClick, OnWeaponSelectionOutAnimComplete, OnLevelSelectionNextClick,
        OnLevelSelectionBackClick, OnLevelSelectionOutAnimComplete, ShowWeaponSelectionPlayer,
        HideWeaponSelectionPlayer, LoadScene, OnMissionClick, UpdateCash, UpdateDiamond, RewardCash,
        RewardDiamond, UpdatePlayerXP, WatchVideoCashPopupClick, WatchVideoDiamondPopupClick,
        OnShowCashRewardedVideoClick, OnShowDiamondRewardedVideo, CashRewardedVideoComplete,
        DiamondRewardedVideoComplete, HideRewardedVideoNotAvailablePanel,
        DisableRewardedVideoNotAvailable, OnDailyRewardBtnClick, OnDailyRewardBackClick,
        DisableDailyRewardPanel, HideDailyRewardSuccessPanel, DisableDailyRewardSuccessPanel);
}

}  // namespace hl
