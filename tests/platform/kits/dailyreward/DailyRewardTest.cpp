// The daily reward package: which day may be claimed on which calendar day, the record it keeps
// in the profile, the claim handed to the game once, and the tiles and claim button it shows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/kits/PanelAnimation.h"
#include "platform/kits/dailyreward/DailyReward.h"
#include "platform/kits/dailyreward/DailyRewardClock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Calendar days are plain whole numbers, so kMonday + 1 is the day after. The last claim is kept
// in the preferences as an int, so the value has to fit one.
constexpr std::int64_t kMonday = 20000;

class DailyRewardTest : public EngineTest {
protected:
    void SetUp() override {
        engine.trace().AddSink(recorder);
        SetToday(kMonday);
        GameObject& root = Create("DailyReward");
        root.SetActive(false);  // wired first, then shown, as a scene file does
        screen = &root.AddComponent<DailyReward>();
        for (int day = 1; day <= DailyReward::kDays; ++day) {
            GameObject& tile = Create("Day" + std::to_string(day), &root);
            tile.AddComponent<PanelAnimation>();
            // The order of creation matters: Claimable becomes the tile's child 0 and Claimed its
            // child 1, and the tile test reads them by those indexes.
            Create("Claimable", &tile);
            Create("Claimed", &tile);
            screen->dayTiles.push_back(&tile);
        }
        button = &Create("Claim", &root).AddComponent<Button>();
        screen->claimButton = button;
        screen->rewardPanel = &Create("RewardPanel", &root);
        // The hook belongs to the class and not to one screen, so every test sets it anew to
        // record into its own fixture.
        DailyReward::onClaimPrize = [this](DailyReward& s, int day) {
            EXPECT_EQ(&s, screen);
            // Asked from inside the hook: the claim must already be on record, so that a game
            // which pays here can't be led to pay for the same day twice.
            EXPECT_EQ(s.ClaimableDay(), 0) << "recorded before the game pays";
            claims.push_back(day);
        };
    }

    // Changes the date alone and refreshes nothing on screen. Tests that look at tiles set the day
    // before they call Show.
    void SetToday(std::int64_t day) { DailyRewardClock::Of(engine).settings.today = day; }
    void Show() { screen->gameObject().SetActive(true); }
    // Claims on each of the given calendar days in turn.
    void ClaimOn(std::initializer_list<std::int64_t> days) {
        // A failed ASSERT leaves this helper but not the test that called it.
        for (std::int64_t day : days) {
            SetToday(day);
            ASSERT_TRUE(screen->ClaimPrize()) << "on day " << day;
        }
    }
    // Days count from 1 and the list from 0. The entry is dereferenced, so ask only for a day
    // whose tile is set.
    [[nodiscard]] GameObject& Tile(int day) const { return *screen->dayTiles[day - 1].get(); }
    [[nodiscard]] int Warnings() const {
        int n = 0;
        for (const TraceEvent& e : recorder.events) n += e.kind == "warning";
        return n;
    }

    TraceRecorder recorder;
    DailyReward* screen = nullptr;
    Button* button = nullptr;
    std::vector<int> claims;
};

TEST_F(DailyRewardTest, AFreshProfileClaimsDayOneOnceADay) {
    Show();
    EXPECT_EQ(screen->ClaimableDay(), 1);
    EXPECT_TRUE(screen->ClaimPrize());
    EXPECT_EQ(claims, (std::vector<int>{1}));
    // The record has two parts, the calendar day of the last claim and the number of days claimed
    // in this run. ClaimableDay is worked out from them and today's date.
    EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kLastClaimKey), kMonday);
    EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kClaimedDaysKey), 1);
    EXPECT_FALSE(screen->ClaimPrize()) << "a second claim on the same day pays nothing";
    EXPECT_EQ(claims.size(), 1u);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(screen->ClaimableDay(), 0);
    EXPECT_EQ(screen->NextDay(), 2);
    SetToday(kMonday + 1);
    EXPECT_EQ(screen->ClaimableDay(), 2);
}

// One calendar: the claims made so far, the day it is now, and what the screen should then offer.
struct Calendar {
    const char* name;
    std::vector<std::int64_t> claimedOn;  // days after kMonday
    std::int64_t today;                   // days after kMonday
    bool resetWhenMissed;
    // 0 when nothing can be claimed today.
    int claimable;
    // Drops to 0 once a new run is due, even before its first day is claimed.
    int claimedShown;
};

void PrintTo(const Calendar& c, std::ostream* os) {
    *os << c.name;
}

class DailyRewardCalendar : public DailyRewardTest,
                            public ::testing::WithParamInterface<Calendar> {};

TEST_P(DailyRewardCalendar, DecidesWhichDayMayBeClaimed) {
    const Calendar& c = GetParam();
    // Set before the first claim, so that the whole run is judged by the same rule.
    screen->resetWhenMissed = c.resetWhenMissed;
    Show();
    for (std::int64_t day : c.claimedOn) {
        SetToday(kMonday + day);
        ASSERT_TRUE(screen->ClaimPrize()) << "on day " << day;
    }
    SetToday(kMonday + c.today);
    EXPECT_EQ(screen->ClaimableDay(), c.claimable);
    EXPECT_EQ(screen->ClaimedDays(), c.claimedShown);
    // The day offered must also be the day paid. The list is emptied first because it still holds
    // the claims that led up to today.
    if (c.claimable != 0) {
        claims.clear();
        ASSERT_TRUE(screen->ClaimPrize());
        EXPECT_EQ(claims, (std::vector<int>{c.claimable}));
    }
}

// With claims on days 0 and 1, day 3 leaves day 2 missed: the run starts again at 1, or goes on to
// 3 with two days kept when resetWhenMissed is off. On day 0 the date lies before the last claim,
// so nothing is offered but both days stay shown. After seven claims the full run stays on show
// for the rest of that day, and day 1 comes up on the next.
INSTANTIATE_TEST_SUITE_P(
    Cases, DailyRewardCalendar,
    ::testing::Values(Calendar{"NextDay", {0}, 1, true, 2, 1},
                      Calendar{"SameDay", {0, 1}, 1, true, 0, 2},
                      Calendar{"SeventhDay", {0, 1, 2, 3, 4, 5}, 6, true, 7, 6},
                      Calendar{"AfterTheSeventhANewRun", {0, 1, 2, 3, 4, 5, 6}, 7, true, 1, 0},
                      Calendar{"AfterTheSeventhSameDay", {0, 1, 2, 3, 4, 5, 6}, 6, true, 0, 7},
                      Calendar{"MissedADayStartsAgain", {0, 1}, 3, true, 1, 0},
                      Calendar{"MissedADayKeptWhenAllowed", {0, 1}, 3, false, 3, 2},
                      Calendar{"ClockWentBack", {0, 1}, 0, true, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyRewardTest, TilesAndButtonShowTheRecord) {
    // Claimed while the screen is still hidden, so Show has to draw the tiles from the record
    // rather than from claims it has watched.
    ClaimOn({kMonday, kMonday + 1});
    SetToday(kMonday + 2);
    Show();
    for (int day = 1; day <= DailyReward::kDays; ++day) {
        GameObject& tile = Tile(day);
        SCOPED_TRACE("day " + std::to_string(day));
        EXPECT_EQ(tile.GetComponent<PanelAnimation>()->enabled(), day == 3);
        EXPECT_EQ(tile.children()[0]->activeSelf(), day == 3);
        EXPECT_EQ(tile.children()[1]->activeSelf(), day <= 2);
    }
    EXPECT_TRUE(button->interactable);
    // No frame runs between this claim and the checks, so ClaimPrize must itself update the tiles
    // and the button.
    ASSERT_TRUE(screen->ClaimPrize());
    EXPECT_FALSE(button->interactable) << "nothing more to claim today";
    EXPECT_FALSE(Tile(3).GetComponent<PanelAnimation>()->enabled());
    EXPECT_FALSE(Tile(3).children()[0]->activeSelf());
    EXPECT_TRUE(Tile(3).children()[1]->activeSelf());
}

// The first click reaches ClaimPrize by its name and turns the button off. The second click
// returns false and pays nothing.
TEST_F(DailyRewardTest, TheClaimButtonClaimsThroughItsBinding) {
    button->onClick.push_back({Ref<Component>(screen), "ClaimPrize", {}});
    Show();
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(claims, (std::vector<int>{1}));
    EXPECT_FALSE(button->Click()) << "not interactable once claimed";
    EXPECT_EQ(claims.size(), 1u);
}

// The claim still succeeds and uses up the day, so a handler set later today finds nothing to
// claim.
TEST_F(DailyRewardTest, AClaimWithoutAHandlerIsRecordedWithAWarning) {
    DailyReward::onClaimPrize = nullptr;
    Show();
    EXPECT_TRUE(screen->ClaimPrize());
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(screen->ClaimableDay(), 0);
}

// Five of the seven tiles are missing, one as a null in the middle and four cut off the end, yet
// there is a single warning. Tiles() keeps the null in its place, so that each index still matches
// its day.
TEST_F(DailyRewardTest, MissingTilesAreWarnedAboutAndTheRestStillWork) {
    screen->dayTiles.resize(3);
    screen->dayTiles[1] = nullptr;
    Show();
    EXPECT_EQ(Warnings(), 1);
    EXPECT_TRUE(screen->ClaimPrize());
    EXPECT_EQ(screen->Tiles(), (std::vector<GameObject*>{&Tile(1), nullptr, &Tile(3)}));
}

// The record is written straight to the preferences, and the second value takes effect on the next
// call, so ClaimableDay reads it afresh. 99 counts as a finished run and -4 as no days claimed,
// and both lead to day 1.
TEST_F(DailyRewardTest, ABadRecordIsKeptInRange) {
    PlayerPrefs::SetInt(DailyReward::kLastClaimKey, static_cast<int>(kMonday));
    PlayerPrefs::SetInt(DailyReward::kClaimedDaysKey, 99);
    SetToday(kMonday + 1);
    EXPECT_EQ(screen->ClaimableDay(), 1) << "a run past day 7 starts again";
    PlayerPrefs::SetInt(DailyReward::kClaimedDaysKey, -4);
    EXPECT_EQ(screen->ClaimableDay(), 1);
}

}  // namespace
}  // namespace hl
