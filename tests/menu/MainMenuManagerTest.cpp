// The main menu's flow against a real profile and panel animations: first-visit seeding, the
// balance texts, the delayed XP display, the game-mode buttons, the two-step screen changes, the
// shortcut home from a mission, the video-unavailable notice and the load of the gameplay scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/MainMenuManager.h"
#include "menu/MenuScene.h"
#include "mission/GameManager.h"
#include "platform/device/Device.h"
#include "platform/time/Time.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {
namespace {

using P = PlayerPrefHandler;
using test::kPanelSeconds;
using test::kStartingCash;
using test::MenuObjects;

// Adds nothing to the shared menu fixture but gives these tests a suite name of their own.
// StartMenu() builds a new menu scene and returns its objects, while the stored profile carries
// over from one call to the next within a test.
class MainMenuManagerTest : public test::MenuTest {};

// The FirstSession key separates a fresh install from a later start. The first half checks what
// seeding writes, and the second starts the menu again on the same store.
TEST_F(MainMenuManagerTest, AFreshInstallIsSeededOnceAndALaterStartSeedsNothing) {
    ASSERT_FALSE(store.HasKey("FirstSession"));
    StartMenu();
    EXPECT_EQ(PlayerPrefs::GetInt("FirstSession", 0), 1);
    EXPECT_EQ(P::GetCash(), kStartingCash);
    EXPECT_EQ(P::GetDiamonds(), 10);
    EXPECT_EQ(P::GetPrimaryWeaponStatus(0), 1);
    EXPECT_EQ(P::GetSecondaryWeaponStatus(0), 1);
    EXPECT_EQ(P::GetVestStatus(0), 1);
    EXPECT_EQ(P::GetMaskStatus(0), 1);
    EXPECT_EQ(P::GetTotalUnlockedChapters(), 1);
    // The getter alone could be returning a default of 1, so the key itself is checked to prove
    // that the value was stored.
    EXPECT_TRUE(store.HasKey("TotalUnlockedChapters"));
    EXPECT_EQ(P::GetPrimaryWeaponStatus(1), 0);

    // These values all differ from the seeded ones, and two of them are zero, so seeding that ran
    // again or that took zero for "not set yet" would be noticed.
    P::SetCash(0);
    P::SetTotalUnlockedChapters(4);
    P::SetVestStatus(0, 0);
    trace.events.clear();
    StartMenu();
    EXPECT_EQ(P::GetCash(), 0);
    EXPECT_EQ(P::GetTotalUnlockedChapters(), 4);
    EXPECT_EQ(P::GetVestStatus(0), 0);
    // Stricter than comparing values: a second start may not write a preference at all, not even
    // with an unchanged value. The event's data is printed to show which key was written.
    for (const auto& e : trace.events) EXPECT_NE(e.kind, "pref") << e.data.dump();
}

TEST_F(MainMenuManagerTest, EveryBalanceTextShowsThePlainDigits) {
    // Marks the profile as already visited, otherwise starting the menu would seed its own
    // balances over the ones set below.
    PlayerPrefs::SetInt("FirstSession", 1);
    P::SetCash(1234567);
    P::SetDiamonds(0);
    MenuObjects m = StartMenu();
    ASSERT_EQ(m.cash.size(), 3u);
    for (Text* text : m.cash) EXPECT_EQ(text->text(), "1234567");
    for (Text* text : m.diamonds) EXPECT_EQ(text->text(), "0");

    // 1234567 + 66 is 1234633. The texts are compared straight after the calls, without a frame in
    // between, so a reward has to refresh them itself.
    m.menu->RewardCash(66);
    m.menu->RewardDiamond(5);
    EXPECT_EQ(P::GetCash(), 1234633);
    EXPECT_EQ(P::GetDiamonds(), 5);
    for (Text* text : m.cash) EXPECT_EQ(text->text(), "1234633");
    for (Text* text : m.diamonds) EXPECT_EQ(text->text(), "5");
}

TEST_F(MainMenuManagerTest, StartReportsTheMenuKeepsTheScreenLitAndShowsXPAfterThreeQuarters) {
    P::SetXP(1200);
    MenuObjects m = StartMenu();
    EXPECT_EQ(m.menu->currentMenu, mainMenu);
    EXPECT_EQ(ProgressionNames(), std::vector<std::string>{"In_Main_Menu"});
    EXPECT_EQ(Device::sleepTimeout(), SleepTimeout::NeverSleep);

    Run(0.65);  // 0.7 s of game time since the first frame
    EXPECT_EQ(m.xpText->text(), "");
    // Brings the game time to about 0.8 seconds, just past the three quarters at which the display
    // is filled. The bar shows 1200 / 3000 = 0.4.
    Run(0.1);
    EXPECT_EQ(m.xpText->text(), "1200 / 3000");
    EXPECT_EQ(m.rankText->text(), "LV.1");
    EXPECT_DOUBLE_EQ(m.xpBar->value(), 0.4);
}

TEST_F(MainMenuManagerTest, TheXPDisplayShowsTheStoredRankAndAnEmptyBarForATargetOfZero) {
    P::SetXP(500);
    // A target of zero would make the bar's fraction a division by zero. The text still shows both
    // numbers as stored, while the bar has to stay at 0.
    P::SetTargetXP(0);
    P::SetPlayerRank("Boss");
    MenuObjects m = StartMenu();
    Run(1);
    EXPECT_EQ(m.xpText->text(), "500 / 0");
    EXPECT_EQ(m.rankText->text(), "Boss");
    EXPECT_DOUBLE_EQ(m.xpBar->value(), 0);
}

// Choosing the second button moves the highlight and the stored selection, but the game mode stays
// single player. That matters further on, because weapon selection's Next leads to chapter
// selection in that mode and stops in the other.
TEST_F(MainMenuManagerTest, ModeButtonOneMovesTheHighlightAndLeavesSinglePlayer) {
    MenuObjects m = StartMenu();
    const int clicks = Clicks();
    m.menu->OnMissionClick(1);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FALSE(m.highlights[0]->activeSelf());
    EXPECT_TRUE(m.highlights[1]->activeSelf());
    EXPECT_EQ(MainMenuManager::selectedMissionMode, 1);
    EXPECT_EQ(MainMenuManager::previousMissionMode, 1);
    EXPECT_EQ(m.menu->gameMode, singlePlayer);
    EXPECT_EQ(MenuGameMode::value, singlePlayer);

    // Weapon selection's Next still leads on to chapter selection.
    m.menu->OnMainMenuNextClick();
    // The play-out has to end before the next button is pressed, since the panels change at that
    // point and not at the click.
    Run(kPanelSeconds + 0.1);
    m.menu->OnWeaponSelectionNextClick();
    EXPECT_EQ(m.menu->currentMenu, chapterSelection);
    Run(kPanelSeconds + 0.1);
    EXPECT_TRUE(m.levelPanel->activeSelf());

    m.menu->OnMissionClick(0);
    EXPECT_TRUE(m.highlights[0]->activeSelf());
    EXPECT_FALSE(m.highlights[1]->activeSelf());
    EXPECT_EQ(m.menu->gameMode, singlePlayer);
}

// The indexes 2 and -1 lie just outside the two highlights on either side. Each call must warn
// once and leave both mode fields and the highlight alone, so the index is checked before anything
// is written.
TEST_F(MainMenuManagerTest, AModeIndexWithoutAHighlightChangesNothing) {
    MenuObjects m = StartMenu();
    m.menu->OnMissionClick(2);
    m.menu->OnMissionClick(-1);
    EXPECT_EQ(MainMenuManager::selectedMissionMode, 0);
    EXPECT_EQ(MainMenuManager::previousMissionMode, 0);
    EXPECT_TRUE(m.highlights[0]->activeSelf());
    EXPECT_EQ(Count("warning"), 2);
}

TEST_F(MainMenuManagerTest, TheSecondModeStopsWeaponSelectionNextAfterItsClick) {
    MenuObjects m = StartMenu();
    m.menu->OnMainMenuNextClick();
    Run(kPanelSeconds + 0.1);
    // Set directly on the controller, because pressing the second mode button does not change it.
    // This happens after weapon selection is reached, so just that screen's Next is tested.
    m.menu->gameMode = multiPlayer;
    const int clicks = Clicks();
    const std::size_t reports = ProgressionNames().size();
    m.menu->OnWeaponSelectionNextClick();
    // Waits as long as a screen change would take, so that a play-out started by mistake would
    // have switched the panels by the time they are checked.
    Run(kPanelSeconds + 0.1);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(m.menu->currentMenu, weaponSelection);
    EXPECT_TRUE(m.weaponPanel->activeSelf());
    EXPECT_FALSE(m.levelPanel->activeSelf());
    EXPECT_EQ(ProgressionNames().size(), reports);
}

// A screen change has two steps: the click sets currentMenu at once and starts the play-out, and
// the end of the play-out swaps the panels. The test looks 0.1 seconds before and after that end,
// then walks to chapter selection and all the way back.
TEST_F(MainMenuManagerTest, ScreensChangeOnlyWhenThePlayOutEnds) {
    MenuObjects m = StartMenu();
    m.menu->OnMainMenuNextClick();
    EXPECT_EQ(m.menu->currentMenu, weaponSelection);
    Run(kPanelSeconds - 0.1);
    EXPECT_TRUE(m.mainPanel->activeSelf());
    EXPECT_FALSE(m.weaponPanel->activeSelf());
    Run(0.2);
    EXPECT_FALSE(m.mainPanel->activeSelf());
    EXPECT_TRUE(m.weaponPanel->activeSelf());
    EXPECT_TRUE(m.player->activeSelf());

    m.menu->OnWeaponSelectionNextClick();
    Run(kPanelSeconds + 0.1);
    EXPECT_FALSE(m.weaponPanel->activeSelf());
    EXPECT_FALSE(m.player->activeSelf());
    EXPECT_TRUE(m.levelPanel->activeSelf());
    EXPECT_EQ(m.menu->currentMenu, chapterSelection);

    // Back from chapter selection always shows weapon selection with its player again.
    m.menu->OnLevelSelectionBackClick();
    EXPECT_EQ(m.menu->currentMenu, weaponSelection);
    Run(kPanelSeconds + 0.1);
    EXPECT_FALSE(m.levelPanel->activeSelf());
    EXPECT_TRUE(m.weaponPanel->activeSelf());
    EXPECT_TRUE(m.player->activeSelf());

    m.menu->OnWeaponSelectionBackClick();
    EXPECT_EQ(m.menu->currentMenu, mainMenu);
    Run(kPanelSeconds + 0.1);
    EXPECT_TRUE(m.mainPanel->activeSelf());
    EXPECT_FALSE(m.weaponPanel->activeSelf());
    EXPECT_FALSE(m.player->activeSelf());

    // Only the Next buttons report a screen; Back and the return to the main menu do not.
    EXPECT_EQ(ProgressionNames(), (std::vector<std::string>{"In_Main_Menu", "In_Weapon_Selection",
                                                            "In_Chapter_Selection"}));
    EXPECT_EQ(Count("warning"), 0);
}

// The end of the play-out decides by currentMenu which panel comes next, and the click has
// normally changed that field by then. Calling the handler while the field still names weapon
// selection gives it nowhere to go, so nothing may change.
TEST_F(MainMenuManagerTest, WeaponSelectionsPlayOutEndDoesNothingWhileStillOnWeaponSelection) {
    MenuObjects m = StartMenu();
    m.menu->OnMainMenuNextClick();
    Run(kPanelSeconds + 0.1);
    m.menu->OnWeaponSelectionOutAnimComplete();
    EXPECT_TRUE(m.weaponPanel->activeSelf());
    EXPECT_TRUE(m.player->activeSelf());
    EXPECT_FALSE(m.mainPanel->activeSelf());
    EXPECT_FALSE(m.levelPanel->activeSelf());
}

TEST_F(MainMenuManagerTest, HomeFromAMissionOpensChapterSelectionOnceWithoutAnimations) {
    // The flag is static and therefore outlives scenes. It has to be set before the menu starts,
    // which reads it and clears it again.
    GameManager::isChapSelection = true;
    MenuObjects m = StartMenu();
    EXPECT_FALSE(GameManager::isChapSelection);
    EXPECT_EQ(m.menu->currentMenu, chapterSelection);
    EXPECT_FALSE(m.mainPanel->activeSelf());
    EXPECT_TRUE(m.levelPanel->activeSelf());
    EXPECT_FALSE(m.player->activeSelf());  // as the scene has it
    EXPECT_EQ(Count("anim"), 0);

    // Back from there leads to weapon selection as usual.
    m.menu->OnLevelSelectionBackClick();
    Run(kPanelSeconds + 0.1);
    EXPECT_TRUE(m.weaponPanel->activeSelf());
    EXPECT_TRUE(m.player->activeSelf());

    // A second start without setting the flag must open the main menu, which proves that the
    // shortcut was used up by the first.
    m = StartMenu();
    EXPECT_EQ(m.menu->currentMenu, mainMenu);
    EXPECT_TRUE(m.mainPanel->activeSelf());
    EXPECT_FALSE(m.levelPanel->activeSelf());
}

// The second pass stops game time, so both the two-second wait and the play-out after it have to
// run on real time. The checks fall at 1.9 seconds, at 2.05, and 0.1 seconds after the play-out
// should have ended.
TEST_F(MainMenuManagerTest, TheUnavailableNoticePlaysOutAfterTwoRealSecondsAlsoWhenPaused) {
    for (const double scale : {1.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        MenuObjects m = StartMenu();
        Time::SetTimeScale(scale);
        m.notice->SetActive(true);
        m.menu->HideRewardedVideoNotAvailablePanel();
        auto* anim = m.notice->GetComponent<PanelAnimation>();
        Run(1.9);
        EXPECT_FALSE(anim->isPlaying());
        Run(0.15);
        EXPECT_TRUE(anim->isPlaying());
        EXPECT_TRUE(m.notice->activeSelf());
        Run(kPanelSeconds + 0.05);
        EXPECT_FALSE(m.notice->activeSelf());
        // The time scale is global and is not tied to the menu scene, so it is put back before the
        // next pass builds its menu.
        Time::SetTimeScale(1);
    }
}

TEST_F(MainMenuManagerTest, TheVideoOfferPopupHidesThePlayerOnlyOnWeaponSelection) {
    MenuObjects m = StartMenu();
    m.menu->WatchVideoCashPopupClick(true);
    EXPECT_TRUE(m.cashPopup->activeSelf());
    EXPECT_FALSE(m.player->activeSelf());
    m.menu->WatchVideoCashPopupClick(false);
    EXPECT_FALSE(m.player->activeSelf());  // the main menu never shows it
    Run(kPanelSeconds + 0.1);
    EXPECT_TRUE(m.cashPopup->activeSelf());  // closing only plays it out

    m.menu->OnMainMenuNextClick();
    Run(kPanelSeconds + 0.1);
    // On weapon selection the player is visible, so opening the offer has to hide it and closing
    // has to bring it back, both at the click and without waiting for the popup's animation.
    m.menu->WatchVideoCashPopupClick(true);
    EXPECT_FALSE(m.player->activeSelf());
    m.menu->WatchVideoCashPopupClick(false);
    EXPECT_TRUE(m.player->activeSelf());
}

TEST_F(MainMenuManagerTest, NextOnChapterSelectionLoadsTheGameplaySceneBehindTheLoadingScreen) {
    MenuObjects m = StartMenu();
    // Called straight from the main menu, since loading does not depend on having walked through
    // the other screens.
    m.menu->OnLevelSelectionNextClick();
    EXPECT_TRUE(m.loading->activeSelf());
    Run(0.5);
    EXPECT_EQ(engine.activeScene().name(), "Gameplay");
    // The controller went with its scene; the mission reads the mode the menu carried out.
    EXPECT_EQ(MainMenuManager::instance.get(), nullptr);
    EXPECT_EQ(MenuGameMode::value, singlePlayer);
}

TEST_F(MainMenuManagerTest, TheModeOutlivesTheMenuSceneUntilANewMenuRegisters) {
    MenuObjects m = StartMenu();
    // A value other than the default is needed here: single player after the load could not be
    // told apart from a mode that had been lost or reset.
    m.menu->gameMode = multiPlayer;
    m.menu->OnLevelSelectionNextClick();
    Run(0.5);
    ASSERT_EQ(engine.activeScene().name(), "Gameplay");
    EXPECT_EQ(MenuGameMode::value, multiPlayer);

    StartMenu();
    EXPECT_EQ(MenuGameMode::value, singlePlayer);
}

// Each pointer is compared while its own scene is still current. After the second start the first
// menu is gone, so `first` is not used again.
TEST_F(MainMenuManagerTest, ANewMenuTakesThePlaceOfTheOneWhoseSceneIsGone) {
    MenuObjects first = StartMenu();
    EXPECT_EQ(MainMenuManager::instance.get(), first.menu);
    MenuObjects second = StartMenu();
    EXPECT_EQ(MainMenuManager::instance.get(), second.menu);
}

}  // namespace
}  // namespace hl
