// What the main menu pays: rewarded videos through the ad client stand-in (once per completed
// video, whatever placement it reports), the notice when none is available, the menu's start of
// the ad bridge, and the daily reward claims by the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/AdInitializer.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuScene.h"
#include "platform/device/DeviceServices.h"
#include "platform/kits/ads/AdClient.h"
#include "platform/kits/dailyreward/DailyReward.h"
#include "platform/kits/dailyreward/DailyRewardClock.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {
namespace {

using P = PlayerPrefHandler;
using test::kPanelSeconds;
using test::MenuObjects;

// The ad client belongs to the engine and not to the menu scene, so its handlers and loaded videos
// carry over when StartMenu() builds a new menu. The tests rely on this to check that the menu
// attaches and removes its own handler properly.
class MainMenuRewardsTest : public test::MenuTest {
protected:
    MainMenuRewardsTest() {
        // The seeding is covered elsewhere; these tests start from a known balance.
        PlayerPrefs::SetInt("FirstSession", 1);
        P::SetCash(100);
        P::SetDiamonds(20);
        // Short fixed delays make the waits below predictable: 0.2 seconds cover initialising or
        // loading, 0.5 fall in the middle of a video and 1.1 lie past its end.
        ads.settings.initDelay = 0.1;
        ads.settings.loadDelay = 0.1;
        ads.settings.videoDuration = 1;
    }

    // Initialises the client and has one video loaded.
    void LoadVideo() {
        // Tests call this repeatedly on the same client, which needs initialising just once.
        if (!ads.IsInitialized()) {
            ads.Init(false);
            Run(0.2);
        }
        // The video is loaded under the default placement and then asked for under the main
        // menu's, so one loaded video serves both.
        ads.LoadRewardedVideo(AdClient::kDefaultPlacement);
        Run(0.2);
        ASSERT_TRUE(ads.IsRewardedVideoAvailable(AdClient::kMainMenuPlacement));
    }
    // Counts writes and not changes, which lets a test tell a skipped payment from one that wrote
    // the same balance again.
    [[nodiscard]] int PrefWrites(const std::string& key) const {
        int n = 0;
        for (const auto& e : trace.events) n += e.kind == "pref" && e.data["key"] == key;
        return n;
    }

    // The engine is a member of the base fixture and so already exists when this reference is
    // bound.
    AdClient& ads = AdClient::Of(engine);
};

// The cash video pays 500 (100 to 600) and the diamond video 10 (20 to 30), and neither touches
// the other balance. The handler is attached when the video is shown and removed when it
// completes, which is what limits the payment to one.
TEST_F(MainMenuRewardsTest, ACompletedVideoPaysExactlyOnce) {
    struct Case {
        bool cash;
        int cashAfter, diamondsAfter;
    };
    for (const Case c : {Case{true, 600, 20}, Case{false, 100, 30}}) {
        SCOPED_TRACE(c.cash ? "cash video" : "diamond video");
        // The profile survives the new menu of the second pass, so both balances go back to their
        // starting values first.
        P::SetCash(100);
        P::SetDiamonds(20);
        MenuObjects m = StartMenu();
        LoadVideo();
        if (c.cash)
            m.menu->OnShowCashRewardedVideoClick();
        else
            m.menu->OnShowDiamondRewardedVideo();
        EXPECT_EQ(ads.onRewardedVideoCompleted.size(), 1u);
        Run(0.5);
        EXPECT_EQ(P::GetCash(), 100);  // not before the video completes
        Run(0.6);
        EXPECT_EQ(P::GetCash(), c.cashAfter);
        EXPECT_EQ(P::GetDiamonds(), c.diamondsAfter);
        EXPECT_EQ(m.cash[2]->text(), std::to_string(c.cashAfter));
        EXPECT_EQ(m.diamonds[1]->text(), std::to_string(c.diamondsAfter));
        EXPECT_EQ(ads.onRewardedVideoCompleted.size(), 0u);

        // A completion the menu did not start pays nothing.
        ads.onRewardedVideoCompleted.Raise(std::string(AdClient::kMainMenuPlacement));
        EXPECT_EQ(P::GetCash(), c.cashAfter);
        EXPECT_EQ(P::GetDiamonds(), c.diamondsAfter);
        EXPECT_FALSE(m.notice->activeSelf());
    }
}

// The completion is raised by hand with three different placement names, and each must pay 500.
// That payment also removes the handler, so when the client finishes the same video by itself a
// second later nothing more is paid.
TEST_F(MainMenuRewardsTest, ThePaymentDoesNotLookAtThePlacementReported) {
    MenuObjects m = StartMenu();
    for (const char* placement : {"MainMenu", "Default", "Elsewhere"}) {
        SCOPED_TRACE(placement);
        // Read anew in each pass, because the payments add up: 100, 600, 1100 and finally 1600.
        const int cash = P::GetCash();
        LoadVideo();
        m.menu->OnShowCashRewardedVideoClick();
        ads.onRewardedVideoCompleted.Raise(placement);
        EXPECT_EQ(P::GetCash(), cash + 500);
        Run(1.1);  // the client's own completion of the shown video finds no handler left
        EXPECT_EQ(P::GetCash(), cash + 500);
    }
}

TEST_F(MainMenuRewardsTest, LeavingTheMenuDropsTheHandlerOfAnUnfinishedVideo) {
    MenuObjects m = StartMenu();
    LoadVideo();
    m.menu->OnShowCashRewardedVideoClick();
    // Building a new menu replaces the scene while the video is still running. The client lives
    // on, so the old menu has to take its handler away as it goes; otherwise the completion would
    // call into a destroyed object.
    m = StartMenu();
    EXPECT_EQ(ads.onRewardedVideoCompleted.size(), 0u);
    Run(1.1);
    EXPECT_EQ(P::GetCash(), 100);
}

// No video has been loaded, so the request must end in the notice: no click sound, no handler left
// waiting for a completion, and no diamonds.
TEST_F(MainMenuRewardsTest, NoVideoShowsTheNoticeWhichPlaysOutAndHidesItself) {
    MenuObjects m = StartMenu();
    ASSERT_FALSE(ads.IsRewardedVideoAvailable(AdClient::kMainMenuPlacement));
    const int clicks = Clicks();
    m.menu->OnShowDiamondRewardedVideo();
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_TRUE(m.notice->activeSelf());
    EXPECT_EQ(ads.onRewardedVideoCompleted.size(), 0u);
    // Play-in, two seconds of real time, play-out, then the notice is gone.
    Run(kPanelSeconds + 2 + kPanelSeconds - 0.1);
    EXPECT_TRUE(m.notice->activeSelf());
    Run(0.2);
    EXPECT_FALSE(m.notice->activeSelf());
    EXPECT_EQ(P::GetDiamonds(), 20);
}

// Two conditions are combined in all four ways. The bridge starts when the device is online and
// the flag is not yet set. Being offline also clears a flag that was set before, as the third row
// shows.
TEST_F(MainMenuRewardsTest, MenuStartStartsTheAdBridgeOnlyWhenOnlineAndNotStarted) {
    struct Case {
        bool online;
        bool readyBefore;
        bool readyAfter;
        bool started;
    };
    const Case cases[] = {
        {true, false, true, true},
        {true, true, true, false},
        {false, true, false, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "online " << c.online << ", ready " << c.readyBefore);
        // The bridge starts offline in a scene of its own and then outlives it.
        DeviceServices& device = DeviceServices::Of(engine);
        // The device has to be offline while the bridge is created, or the bridge could attach its
        // handlers before the menu gets the chance. The state under test is set afterwards.
        device.settings.internetReachable = false;
        Scene& boot = engine.ResetScene("Boot");
        boot.CreateObject("Ads").AddComponent<AdInitializer>();
        engine.Frame(kFrame);
        AdInitializer* bridge = AdInitializer::instance.get();
        ASSERT_NE(bridge, nullptr);
        ASSERT_FALSE(bridge->handlersAttached());

        device.settings.internetReachable = c.online;
        AdInitializer::isAdsReady = c.readyBefore;
        StartMenu();
        EXPECT_EQ(AdInitializer::isAdsReady, c.readyAfter);
        ASSERT_EQ(AdInitializer::instance.get(), bridge);
        EXPECT_EQ(bridge->handlersAttached(), c.started);
        // The bridge outlives its scene, so it has to be destroyed by hand. The frame that follows
        // lets the destruction finish before the next pass creates a new one.
        Destroy(&bridge->gameObject());
        engine.Frame(kFrame);
    }
}

// Claims are made through the static handler, one new menu per day. Since the profile carries
// over, payments are checked as differences: day 3 adds 2000 cash and 100 diamonds to whatever the
// first two days left.
TEST_F(MainMenuRewardsTest, DailyClaimsPayByTheTable) {
    struct Case {
        int day;
        int cash, diamonds;
        const char* message;
    };
    const Case cases[] = {
        {1, 1000, 0, "You are Rewarded by 1000 Cash"},
        {2, 0, 50, "You are Rewarded by 50 Diamonds"},
        {3, 2000, 100, "You are Rewarded by 2000 Cash + 100 Diamonds"},
        {4, 3000, 150, "You are Rewarded by 3000 Cash + 150 Diamonds"},
        {5, 0, 200, "You are Rewarded by 200 Diamonds"},
        {6, 30000, 250, "You are Rewarded by 30000 Cash + 250 Diamonds"},
        {7, 50000, 300, "You are Rewarded by 50000 Cash + 300 Diamonds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day);
        MenuObjects m = StartMenu();
        trace.events.clear();
        const int cash = P::GetCash();
        const int diamonds = P::GetDiamonds();
        MainMenuManager::OnClaimPrize(*m.package, c.day);

        EXPECT_EQ(P::GetCash(), cash + c.cash);
        EXPECT_EQ(P::GetDiamonds(), diamonds + c.diamonds);
        // A zero amount makes no call at all.
        EXPECT_EQ(PrefWrites("CashEarned"), c.cash != 0 ? 1 : 0);
        EXPECT_EQ(PrefWrites("DiamondsEarned"), c.diamonds != 0 ? 1 : 0);
        EXPECT_EQ(m.cash[0]->text(), std::to_string(cash + c.cash));
        EXPECT_EQ(m.success->children()[1]->GetComponent<Text>()->text(), c.message);
        EXPECT_TRUE(m.success->activeSelf());
        // Days count from 1 and tiles from 0. A claimed tile is marked by stopping its animation
        // and hiding its first child.
        GameObject* tile = m.tiles[static_cast<std::size_t>(c.day - 1)];
        EXPECT_FALSE(tile->GetComponent<PanelAnimation>()->enabled());
        EXPECT_FALSE(tile->children()[0]->activeSelf());
        EXPECT_EQ(PlayerPrefs::GetInt("Day", 0), c.day);
        EXPECT_EQ(Count("warning"), 0);
    }
}

// The table covers days 1 to 7, so 0 and 8 are the nearest values outside it. A refused day gives
// one warning, writes no preference, including the Day key, and leaves the success panel hidden.
TEST_F(MainMenuRewardsTest, ADayOutsideTheWeekPaysAndMarksNothing) {
    MenuObjects m = StartMenu();
    for (const int day : {0, 8, -1}) {
        trace.events.clear();
        MainMenuManager::OnClaimPrize(*m.package, day);
        EXPECT_EQ(Count("pref"), 0);
        EXPECT_EQ(Count("warning"), 1);
        EXPECT_FALSE(m.success->activeSelf());
    }
}

// The claim still names the reward, shows the panel and stores the day, but the payment goes
// through the menu controller. Without one the cash stays at 100.
TEST_F(MainMenuRewardsTest, AClaimWithoutAMenuControllerStillMarksTheDay) {
    Scene& scene = engine.ResetScene("Rewards");
    GameObject& panel = scene.CreateObject("Reward");
    panel.SetActive(false);
    // The message text is looked up as the panel's second child, so a title has to be created
    // ahead of it.
    scene.CreateObject("Title", &panel);
    auto& message = scene.CreateObject("Message", &panel).AddComponent<Text>();
    auto& package = scene.CreateObject("DailyReward").AddComponent<DailyReward>();
    package.rewardPanel = &panel;
    engine.Frame(kFrame);
    trace.events.clear();

    MainMenuManager::OnClaimPrize(package, 3);
    EXPECT_EQ(P::GetCash(), 100);
    EXPECT_EQ(message.text(), "You are Rewarded by 2000 Cash + 100 Diamonds");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Day", 0), 3);
    // No menu to pay through, and no tile for the day.
    EXPECT_EQ(Count("warning"), 2);
}

// Follows the whole path a player takes, with the claim button leading through the package to the
// handler that the other tests call directly. Day 1 pays 1000 on top of the 100 held.
TEST_F(MainMenuRewardsTest, TheDailyScreenClaimsThroughThePackageAndClosesAfterTheSuccessPanel) {
    MenuObjects m = StartMenu();
    const int clicks = Clicks();
    m.menu->OnDailyRewardBtnClick();
    EXPECT_TRUE(m.daily->activeSelf());
    Run(kPanelSeconds + 0.1);
    ASSERT_EQ(m.package->ClaimableDay(), 1);
    ASSERT_TRUE(m.claim->Click());
    EXPECT_EQ(P::GetCash(), 1100);
    EXPECT_EQ(PlayerPrefs::GetInt("Day", 0), 1);
    EXPECT_TRUE(m.success->activeSelf());
    EXPECT_EQ(Clicks(), clicks + 2);  // the screen's button and the claim button

    // Closing takes two play-outs in a row: the success panel's comes first, and its end starts
    // the daily screen's. Hence the two separate waits.
    m.menu->HideDailyRewardSuccessPanel();
    Run(kPanelSeconds + 0.1);
    EXPECT_FALSE(m.success->activeSelf());
    EXPECT_EQ(Clicks(), clicks + 3);  // closing the screen clicks as its Back button does
    Run(kPanelSeconds + 0.1);
    EXPECT_FALSE(m.daily->activeSelf());
}

}  // namespace
}  // namespace hl
