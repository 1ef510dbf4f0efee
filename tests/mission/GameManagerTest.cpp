// The mission controller: start-up loadout and health, the run's cash, the end of a run won or
// lost with its payouts and time-scale sequence, the unlock rule, pause and the leave buttons, and
// the sounds each of these plays on the mission's sound desk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "mission/GameManager.h"
#include "mission/MissionScene.h"
#include "mission/WeaponSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/character/TouchInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "story/VoiceOverManager.h"

namespace hl::test {
namespace {

// Drives one mission controller through wins, losses, pauses and button clicks, and reads the
// outcome from three places: the profile, the texts and flags of the HUD, and the recorded trace.
// Settings of the profile are written before Build(), because the controller picks them up when it
// starts on the first frame; hence the single frame that follows Build() in the tests. Waits are
// counted in real time, since winning, losing and pausing change the time scale. The payout sums
// start from the cash and diamonds below, so an expected balance is the start value plus what the
// run paid.
constexpr int kCashBefore = 300;
constexpr int kDiamondsBefore = 20;
constexpr int kPickup = 200;

class GameManagerTest : public MissionScene {
protected:
    // Runs after the base constructor has made the engine with its in-memory preference store and
    // before any controller exists, so the balances are in place when a test builds its scene.
    void SetUp() override {
        PlayerPrefHandler::SetCash(kCashBefore);
        PlayerPrefHandler::SetDiamonds(kDiamondsBefore);
    }
    // The run of the examples: one cash pickup and three objectives shown.
    void PlayOnePickupAndThreeObjectives() {
        // The controller starts on this frame. Build() must have run before, as it is what sets
        // `manager`.
        Frames(1);
        manager->UpdateCash(kPickup);
        // An objective pays 500 when shown, so the run holds 200 + 3 × 500 = 1700 after the loop.
        for (int i = 0; i < 3; ++i) manager->ShowInstruction("Objective " + std::to_string(i));
    }
    [[nodiscard]] static std::string TextOf(const Ref<Text>& text) { return text->text(); }
};

TEST_F(GameManagerTest, StartAppliesTheLoadoutAndHealthOfTheProfileAndReportsTheChapter) {
    PlayerPrefHandler::SetPrimaryWeapon(2);
    PlayerPrefHandler::SetArmour(1);
    PlayerPrefHandler::SetMask(2);
    // Chapters are stored from 0 but reported from 1, so 4 here is Chapter_5 in the analytics name
    // below.
    PlayerPrefHandler::SetSelectedChapter(4);
    GameManager& gm = Build();
    Frames(1);

    // Weapon numbers count from 1 and the two secondary weapons come first in the list: primary 2
    // is index 2 + 2 = 4, which is number 5.
    EXPECT_EQ(input->currentWeaponNumber(), 5);  // primary 2 is list entry 4
    EXPECT_TRUE(input->weapons[4]->activeSelf());
    EXPECT_EQ(gm.e_currentWeapon, primaryWeapon);
    ASSERT_NE(skin->material(), nullptr);
    EXPECT_EQ(skin->material()->name, "Vest1");
    EXPECT_TRUE(masks[2]->activeSelf());
    EXPECT_FALSE(masks[1]->activeSelf());
    // Armour 1 picks the second entry of vestHealth, 150, and the HUD has to show the same pair as
    // the health component.
    EXPECT_EQ(health->Health, 150);
    EXPECT_EQ(health->MaxHealth, 150);
    EXPECT_EQ(hud->health(), 150);
    EXPECT_EQ(hud->maxHealth(), 150);
    // The whole list is compared, so a second start event would fail here too.
    EXPECT_EQ(AnalyticsEvents(), std::vector<std::string>{"Start:Chapter_5_Started"});
}

TEST_F(GameManagerTest, EachObjectiveShownPaysItsBonusIntoTheRunAndTheProfile) {
    GameManager& gm = Build();
    Frames(1);
    gm.ShowInstruction("Reach the vault");

    EXPECT_TRUE(gm.instructionPanel->activeSelf());
    EXPECT_TRUE(gm.objectivePanel->activeSelf());
    EXPECT_EQ(TextOf(gm.objectiveText), "Reach the vault");
    // No pickup was taken, so the run's cash is the bonus alone. The profile gets it at once, 300
    // + 500 = 800, without waiting for the end of the run.
    EXPECT_EQ(TextOf(gm.cashText), "$500");
    EXPECT_EQ(PlayerPrefHandler::GetCash(), kCashBefore + 500);
}

TEST_F(GameManagerTest, AWonRunPaysTheChapterRewardAndDiamondsAndCountsUpToEverything) {
    GameManager& gm = Build();
    PlayOnePickupAndThreeObjectives();
    const int collected = kPickup + 3 * 500;
    // The test selects no chapter, so the reward is the first entry, 1000.
    const int reward = gm.chapterTotalCash[0];
    gm.MissionComplete();
    // The screen comes up two real seconds after the win, so its texts are read after that wait.
    RunFor(2);

    EXPECT_TRUE(gm.missionCompletePanel->activeSelf());
    EXPECT_EQ(TextOf(gm.missionCompleteCashCollectedText), "$" + std::to_string(collected));
    EXPECT_EQ(TextOf(gm.missionCompleteCashText), "$" + std::to_string(reward));
    // 300 + 1700 + 1000 = 3000: the 1700 went in during the run and the win adds just the reward.
    EXPECT_EQ(PlayerPrefHandler::GetCash(), kCashBefore + collected + reward);
    EXPECT_EQ(PlayerPrefHandler::GetDiamonds(), kDiamondsBefore + 50);

    gm.OnStartCashCounterCall();
    EXPECT_EQ(TextOf(gm.missionCompleteCashCounterText), "$0");
    // The count runs in real time, so waiting its duration is enough although the win has slowed
    // game time.
    RunFor(gm.duration);
    EXPECT_EQ(TextOf(gm.missionCompleteCashCounterText), "$" + std::to_string(collected + reward));
    EXPECT_EQ(gm.cashCounter, collected + reward);
    EXPECT_TRUE(gm.tapToContinueBtn->activeSelf());
    // The count is for display: the profile still holds the 3000 it held before, so the sum is not
    // paid a second time.
    EXPECT_EQ(PlayerPrefHandler::GetCash(), kCashBefore + collected + reward);
}

TEST_F(GameManagerTest, ALostRunShowsWhatWasCollectedAndKeepsOnlyThatInTheProfile) {
    GameManager& gm = Build();
    PlayOnePickupAndThreeObjectives();
    const int collected = kPickup + 3 * 500;
    gm.MissionFail();
    RunFor(2);

    EXPECT_TRUE(gm.missionFailPanel->activeSelf());
    EXPECT_FALSE(gm.tpsCanvas->activeSelf());
    EXPECT_EQ(TextOf(gm.missionFailCashCollectedText), "$" + std::to_string(collected));
    // A lost run earns no chapter reward. The profile ends at 300 + 1700 = 2000 and the diamonds
    // stay at 20.
    EXPECT_EQ(TextOf(gm.missionFailCashText), "$0");
    EXPECT_EQ(PlayerPrefHandler::GetCash(), kCashBefore + collected);
    EXPECT_EQ(PlayerPrefHandler::GetDiamonds(), kDiamondsBefore);
    // A loss is also sent with the status Complete; the name's ending tells it from a win.
    EXPECT_EQ(AnalyticsEvents(),
              (std::vector<std::string>{"Start:Chapter_1_Started", "Complete:Chapter_1_Failed"}));
}

TEST_F(GameManagerTest, MissionCompleteSlowsTimeShowsTheScreenAfterTwoRealSecondsAndStopsAtSix) {
    GameManager& gm = Build();
    Frames(1);
    // Taken just before the call, so the trace times below can be compared with it. Frames of
    // 0.125 s add up exactly, which is why the checks can ask for equality.
    const double start = Time::unscaledTime();
    gm.MissionComplete();
    EXPECT_FALSE(gm.pauseBtn->activeSelf());
    EXPECT_FALSE(gm.instructionPanel->activeSelf());
    // One second past the stop at six, so that a further time-scale change would show up in the
    // count. A six-second wait in game time would take 6 / 0.25 = 24 real seconds and would not
    // end within this run.
    RunFor(7);

    const auto scales = TimeScales();
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_DOUBLE_EQ(scales[0].first, start);
    EXPECT_EQ(scales[0].second, 0.25);
    EXPECT_DOUBLE_EQ(scales[1].first, start + 6);
    EXPECT_EQ(scales[1].second, 0);
    EXPECT_DOUBLE_EQ(ActivatedAt("Canvas/MissionCompletePanel"), start + 2);
}

TEST_F(GameManagerTest, MissionFailKeepsTheDeathSlowMotionAndStopsTimeAfterSixRealSeconds) {
    GameManager& gm = Build();
    Frames(1);
    Time::SetTimeScale(0.25);  // as the player's death leaves it
    const double start = Time::unscaledTime();
    gm.MissionFail();
    RunFor(7);

    const auto scales = TimeScales();
    // The first entry is the test's own change above. The second is the stop, so the fail sets no
    // slow motion of its own.
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[0].second, 0.25);
    EXPECT_DOUBLE_EQ(scales[1].first, start + 6);
    EXPECT_EQ(scales[1].second, 0);
    EXPECT_DOUBLE_EQ(ActivatedAt("Canvas/MissionFailPanel"), start + 2);
}

// `selected` counts chapters from 0 while `total` is a number of chapters, so the newest unlocked
// chapter is the one with selected + 1 == total.
struct UnlockCase {
    int selected;
    int total;
    int expectedTotal;
    friend std::ostream& operator<<(std::ostream& os, const UnlockCase& c) {
        return os << "chapter " << c.selected << " with " << c.total << " unlocked";
    }
};

class UnlockRuleTest : public GameManagerTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockRuleTest, OnlyWinningTheNewestUnlockedChapterUnlocksTheNextUpToTen) {
    const UnlockCase c = GetParam();
    PlayerPrefHandler::SetSelectedChapter(c.selected);
    PlayerPrefHandler::SetTotalUnlockedChapters(c.total);
    GameManager& gm = Build();
    Frames(1);
    // Drops the start report and the test's own write of the unlocked total, which would otherwise
    // make Wrote() true in each case.
    trace.events.clear();
    gm.MissionComplete();

    // Read without running a frame: the unlock is done inside the MissionComplete call, not after
    // the two-second wait.
    EXPECT_EQ(PlayerPrefHandler::GetTotalUnlockedChapters(), c.expectedTotal);
    // The key is written just when the total changes. Replaying an old chapter or winning the
    // tenth leaves it alone.
    EXPECT_EQ(Wrote("TotalUnlockedChapters"), c.expectedTotal != c.total);
    EXPECT_EQ(AnalyticsEvents(),
              std::vector<std::string>{"Complete:Chapter_" + std::to_string(c.selected + 1) +
                                       "_Complete"});
}

// {2, 3, 4} wins the third of three chapters and opens the fourth. {2, 4, 4} and {1, 5, 5} replay
// older ones, {8, 9, 10} opens the last, and {9, 10, 10} stays at the limit of ten.
INSTANTIATE_TEST_SUITE_P(Chapters, UnlockRuleTest,
                         ::testing::Values(UnlockCase{2, 3, 4}, UnlockCase{2, 4, 4},
                                           UnlockCase{9, 10, 10}, UnlockCase{0, 1, 2},
                                           UnlockCase{8, 9, 10}, UnlockCase{1, 5, 5}));

TEST_F(GameManagerTest, TheSecondGameModeUnlocksAndReportsNothingButStillPays) {
    MenuGameMode::value = GameMode::multiPlayer;
    PlayerPrefHandler::SetSelectedChapter(2);
    PlayerPrefHandler::SetTotalUnlockedChapters(3);
    GameManager& gm = Build();
    Frames(1);
    trace.events.clear();
    gm.UpdateCash(kPickup);
    gm.MissionComplete();
    // A fail after the win must not pay or report anything more; the sums below hold for the win
    // alone.
    gm.MissionFail();
    RunFor(2);

    EXPECT_EQ(PlayerPrefHandler::GetTotalUnlockedChapters(), 3);
    EXPECT_TRUE(AnalyticsEvents().empty());
    // Chapter index 2 pays 2000, so the run comes to 200 + 2000 = 2200 and the profile to 2500.
    // The mode changes unlocking and reporting, not the money.
    EXPECT_EQ(gm.chapterTotalCashCollected, kPickup + gm.chapterTotalCash[2]);
    EXPECT_EQ(PlayerPrefHandler::GetCash(), kCashBefore + kPickup + gm.chapterTotalCash[2]);
    EXPECT_EQ(PlayerPrefHandler::GetDiamonds(), kDiamondsBefore + 50);
}

struct CountCase {
    double frame;
    int framesToFinal;  // first frame at or after 0.5 s of real time
    friend std::ostream& operator<<(std::ostream& os, const CountCase& c) {
        return os << "frames of " << c.frame << " s";
    }
};

class PayoutCountTest : public GameManagerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PayoutCountTest, ReachesTheFinalValueOnTheFirstFrameAtHalfASecondOfRealTimeWhileTimeStands) {
    const CountCase c = GetParam();
    GameManager& gm = Build();
    Frames(1);
    // Sets the run's total directly, so the count has a known target without a win or its payouts.
    gm.chapterTotalCashCollected = 2400;
    // With game time stopped, a count driven by scaled time would stay at 0 for good.
    Time::SetTimeScale(0);
    gm.OnStartCashCounterCall();
    EXPECT_EQ(gm.missionCompleteCashCounterText->text(), "$0");

    int frames = 0;
    std::vector<int> shown;
    // The limit of 1000 frames turns a count that does not arrive into a failed check instead of
    // an endless loop.
    while (gm.cashCounter != 2400 && frames < 1000) {
        engine.Frame(c.frame);
        ++frames;
        shown.push_back(gm.cashCounter);
    }
    EXPECT_EQ(frames, c.framesToFinal);
    EXPECT_EQ(gm.missionCompleteCashCounterText->text(), "$2400");
    EXPECT_TRUE(gm.tapToContinueBtn->activeSelf());
    // The number shown may stand still between frames but must not fall back on its way up.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // The count must not start game time again to do its work.
    EXPECT_DOUBLE_EQ(Time::timeScale(), 0);
}

// The frame count is half a second divided by the frame length, rounded up: 0.3 needs two frames
// (0.6 s) and 0.7 overshoots in one. 0.125 meets the half second exactly, while 1/60 and 0.1 have
// no exact binary form and meet it only up to rounding.
INSTANTIATE_TEST_SUITE_P(FrameLengths, PayoutCountTest,
                         ::testing::Values(CountCase{1 / 60.0, 30}, CountCase{0.1, 5},
                                           CountCase{0.3, 2}, CountCase{0.125, 4},
                                           CountCase{0.7, 1}));

TEST_F(GameManagerTest, ThePayoutCountInterpolatesFromTheValueShownTruncatingTowardZero) {
    GameManager& gm = Build();
    Frames(1);
    gm.chapterTotalCashCollected = 1000;
    // A start other than 0 tells a count from the value shown apart from one that begins at zero:
    // after a quarter of the time the latter would show $250 from 1000 × 0.25 too, but its first
    // text would be $0.
    gm.cashCounter = 1;
    gm.duration = 1;
    gm.OnStartCashCounterCall();
    EXPECT_EQ(gm.missionCompleteCashCounterText->text(), "$1");
    engine.Frame(0.25);  // 1 + 999 × 0.25 = 250.75
    EXPECT_EQ(gm.missionCompleteCashCounterText->text(), "$250");
    engine.Frame(0.25);  // 500.5
    // Halfway is 1 + 999 × 0.5 = 500.5, and the fraction is dropped.
    EXPECT_EQ(gm.cashCounter, 500);
    // The button waits for the end of the count, half a second away here.
    EXPECT_FALSE(gm.tapToContinueBtn->activeSelf());
}

class HomeButtonTest : public GameManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(HomeButtonTest, AsksForChapterSelectionUnlessTheUnlockedTotalIsAMultipleOfFour) {
    const int total = GetParam();
    PlayerPrefHandler::SetTotalUnlockedChapters(total);
    GameManager& gm = Build();
    Frames(1);
    // Sets the flag and stops time, so the checks below prove that the click clears the one and
    // restores the other.
    EnemySpawnManager::isRespawn = true;
    Time::SetTimeScale(0);
    gm.OnHomeBtnClick();

    // Of the totals 1 to 10, only 4 and 8 leave the flag false.
    EXPECT_EQ(GameManager::isChapSelection, total % 4 != 0);
    EXPECT_FALSE(EnemySpawnManager::isRespawn);
    EXPECT_EQ(Time::timeScale(), 1);
    // The load takes place over later frames; 20 of them give it 2.5 s.
    Frames(20);
    EXPECT_EQ(engine.activeScene().name(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(UnlockedTotals, HomeButtonTest, ::testing::Range(1, 11));

TEST_F(GameManagerTest, RestartAndRespawnReloadTheActiveSceneByItsOwnName) {
    engine.ResetScene("Chapter Nine Test");
    // A load finds a scene by its name, so this one has to be registered. "Gameplay" is registered
    // as well, so a reload by that fixed name would succeed and be caught by the name check.
    scenes.Add("Chapter Nine Test", nullptr);
    GameManager& gm = Build();
    Frames(1);
    Time::SetTimeScale(0.25);
    gm.OnRespawnBtnClick();
    EXPECT_TRUE(EnemySpawnManager::isRespawn);
    EXPECT_EQ(Time::timeScale(), 1);
    Frames(20);
    EXPECT_EQ(engine.activeScene().name(), "Chapter Nine Test");
    // The name alone would also match if nothing had been loaded; the activation event shows that
    // the scene really came up again.
    EXPECT_EQ(Events("scene").back().data["phase"], "activated");

    // `gm` belongs to the scene that was replaced, so the restart needs a controller built in the
    // new one.
    GameManager& again = Build();
    Frames(1);
    again.OnRestartBtn();
    // The respawn above left the flag true; a restart has to clear it, or the next scene start
    // would resume at a checkpoint.
    EXPECT_FALSE(EnemySpawnManager::isRespawn);
    Frames(20);
    EXPECT_EQ(engine.activeScene().name(), "Chapter Nine Test");
}

TEST_F(GameManagerTest, PauseStopsGameTimeWhileTheBannerRoutinesRunOnInRealTime) {
    GameManager& gm = Build();
    Frames(1);
    gm.ShowRankPanel("Hitman");
    // Starts the wait for the banner's play-out before the pause, so the wait has to carry on
    // while the time scale is 0.
    gm.HideRankPanel();
    gm.OnPauseBtnClick();
    EXPECT_TRUE(gm.pausePanel->activeSelf());
    const double gameTime = Time::time();
    RunFor(2);
    // Two real seconds have passed with game time standing still, yet the last animation event is
    // the play-out.
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_EQ(Events("anim").back().data["op"], "panelOut");
    EXPECT_EQ(TextOf(gm.rankText), "Hitman");

    gm.OnResumeBtnClick();
    EXPECT_FALSE(gm.pausePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    Frames(1);
    EXPECT_GT(Time::time(), gameTime);
}

// The scene hides a banner once it has played in. A new banner that comes before the last one has
// played out stops that one's play-out, so the new one stays its full 2 s.
TEST_F(GameManagerTest, ABannerShownBeforeTheLastHasPlayedOutStaysItsFullTime) {
    GameManager& gm = Build();
    Frames(1);
    struct Banner {
        const char* panel;
        std::function<void()> show, hide;
    };
    // Both banners follow the same rule, so one sequence of calls is run for each.
    const Banner banners[] = {
        {"ObjectivePanel", [&] { gm.ShowInstruction("Reach the van"); },
         [&] { gm.HideObjectivePanel(); }},
        {"RankPanel", [&] { gm.ShowRankPanel("Hitman"); }, [&] { gm.HideRankPanel(); }},
    };
    for (const Banner& banner : banners) {
        SCOPED_TRACE(banner.panel);
        banner.show();
        banner.hide();
        // The first play-out is due at 2 s and the second showing comes at 1 s, which moves the
        // play-out to 3 s. One left running from the first showing would cut the second to 1 s.
        RunFor(1);
        banner.show();
        banner.hide();
        const double shownAt = Time::unscaledTime();
        // Runs to 4 s, past both due times, so a play-out that was not stopped would be recorded
        // as a second one.
        RunFor(3);
        std::vector<double> playedOut;
        for (const TraceEvent& e : Events("anim"))
            if (e.data["op"] == "panelOut" &&
                e.data["path"].get<std::string>().ends_with(banner.panel))
                playedOut.push_back(e.rt);
        ASSERT_EQ(playedOut.size(), 1u);
        // One frame of tolerance, as a wait can end only on a frame.
        EXPECT_NEAR(playedOut[0] - shownAt, 2.0, kFrame);
    }
}

TEST_F(GameManagerTest, AHealthPickupAtFullHealthGoesAboveTheMaximumAndShowsItsEffectThere) {
    GameManager& gm = Build();
    Frames(1);
    GameObject& pickup = Make("HealthPickup");
    pickup.transform().SetPosition({4, 0, 9});
    gm.IncreaseHealth(&pickup);

    // The first vest gives 100 health and the pickup brings it to 200, while the maximum stays
    // 100. The HUD receives both values unclamped.
    EXPECT_EQ(health->Health, 200);
    EXPECT_EQ(health->MaxHealth, 100);
    EXPECT_EQ(hud->health(), 200);
    EXPECT_EQ(hud->maxHealth(), 100);
    GameObject* effect = nullptr;
    // The name is matched by its beginning, which leaves room for a suffix on the spawned copy.
    for (const auto& root : engine.activeScene().rootObjects())
        if (root->name().starts_with("HealthPickupParticle")) effect = root.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().position(), (Vector3{4, 0, 9}));
}

TEST_F(GameManagerTest, TheSwapSignalAlternatesThePrimaryAndSecondaryWeaponsOfTheProfile) {
    PlayerPrefHandler::SetPrimaryWeapon(1);
    PlayerPrefHandler::SetSecondaryWeapon(1);
    GameManager& gm = Build();
    Frames(1);
    // Primary 1 is list index 3, number 4; secondary 1 is index 1, number 2. The swaps must move
    // between these two.
    ASSERT_EQ(input->currentWeaponNumber(), 4);

    std::vector<int> numbers;
    for (int i = 0; i < 3; ++i) {
        // Raised for one frame and lowered for the next, so that each pass is a separate press.
        engine.input().SetAxis(TouchInput::kSwapAxis, 1);
        Frames(1);
        engine.input().SetAxis(TouchInput::kSwapAxis, 0);
        Frames(1);
        numbers.push_back(input->currentWeaponNumber());
    }
    EXPECT_EQ(numbers, (std::vector<int>{2, 4, 2}));
    // Three swaps from the primary end on the secondary.
    EXPECT_EQ(gm.e_currentWeapon, secondaryWeapon);
}

TEST_F(GameManagerTest, SelectingAPrimaryWeaponByIndexSkipsTheTwoSecondaryEntries) {
    Build();
    Frames(1);
    // Index 0 becomes list index 2, number 3; index 4 becomes number 7, the last of the seven
    // weapons.
    SelectWeapon(*input, 0);
    EXPECT_EQ(input->currentWeaponNumber(), 3);
    SelectWeapon(*input, 4);
    EXPECT_EQ(input->currentWeaponNumber(), 7);
    SelectWeapon(*input, 5);  // past the list: the kit puts the weapon away
    EXPECT_EQ(input->currentWeaponNumber(), 0);
}

// The sound desk beside the controller: its music source, playing the mission track.
class GameManagerSoundTest : public GameManagerTest {
protected:
    // Call it before Build(), so the desk is in the scene when the controller starts on the first
    // frame. The returned source is the one the desk plays its music on, which lets a test see
    // which clip it holds.
    AudioSource& AddSoundDesk() {
        GameObject& object = Make("Sounds");
        auto& music = object.AddComponent<AudioSource>();
        auto& desk = object.AddComponent<VoiceOverManager>();
        desk.gameplayMusicAudioSource = &music;
        desk.gameplayMusic = {&Clip("Track", 120)};
        desk.buttonClick = &Clip("Click", 0.2);
        desk.missionComplete = &Clip("Won", 30);
        desk.missionFailClip = &Clip("Lost", 30);
        return music;
    }
    // The engine's assets hold the clip and the desk keeps its address.
    const AudioClip& Clip(std::string name, double length) {
        return engine.assets().AddAudioClip(AudioClip{std::move(name), length});
    }
    // The audio and time-scale events since `from`, as "op clip" and "timescale value".
    [[nodiscard]] std::vector<std::string> SoundsAndScales(std::size_t from) const {
        // Both kinds go into one list in trace order; two separate lists could not show whether
        // the music changed before the time scale.
        std::vector<std::string> out;
        for (std::size_t i = from; i < trace.events.size(); ++i) {
            const TraceEvent& e = trace.events[i];
            if (e.kind == "audio")
                out.push_back(e.data["op"].get<std::string>() + " " +
                              e.data["clip"].get<std::string>());
            else if (e.kind == "timescale")
                out.push_back("timescale " + e.data["value"].dump());
        }
        return out;
    }
};

TEST_F(GameManagerSoundTest, WinningAndLosingSwitchTheMusicBeforeTimeChanges) {
    AudioSource& music = AddSoundDesk();
    GameManager& gm = Build();
    Frames(1);
    std::size_t from = trace.events.size();
    gm.MissionComplete();
    EXPECT_EQ(SoundsAndScales(from),
              (std::vector<std::string>{"stop Track", "play Won", "timescale 0.25"}));
    // A won run stays won: a fail that comes after it changes neither the music nor the time.
    from = trace.events.size();
    gm.MissionFail();
    EXPECT_EQ(SoundsAndScales(from), (std::vector<std::string>{}));
    EXPECT_EQ(music.clip->name, "Won");

    // A new scene gives the loss a controller that has not won; on the first one the fail would be
    // ignored.
    engine.ResetScene("Gameplay");
    AudioSource& lostMusic = AddSoundDesk();
    GameManager& lost = Build();
    Frames(1);
    from = trace.events.size();
    lost.MissionFail();
    // No time-scale entry follows, as losing leaves the scale alone until its later stop.
    EXPECT_EQ(SoundsAndScales(from), (std::vector<std::string>{"stop Track", "play Lost"}));
    EXPECT_EQ(lostMusic.clip->name, "Lost");
}

// The member pointer lets one test body press any of the buttons; `scale` is the time scale
// expected after the click.
struct ButtonCase {
    const char* name;
    void (GameManager::*click)();
    double scale;
};

class ButtonSoundTest : public GameManagerSoundTest,
                        public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonSoundTest, EachButtonClicksOnTheMusicSourceFirst) {
    const ButtonCase& c = GetParam();
    AudioSource& music = AddSoundDesk();
    GameManager& gm = Build();
    Frames(1);
    // Neither 0 nor 1, so each button makes a visible change to the time scale.
    Time::SetTimeScale(0.25);
    const std::size_t from = trace.events.size();
    (gm.*c.click)();
    const auto heard = SoundsAndScales(from);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "oneshot Click");
    // The expected number goes through the same JSON formatting as the recorded one, because a
    // double 1 is printed as "1.0".
    EXPECT_EQ(heard[1], "timescale " + nlohmann::json(c.scale).dump());
    EXPECT_EQ(music.clip->name, "Track") << "the click plays over the music";
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonSoundTest,
                         ::testing::Values(ButtonCase{"Pause", &GameManager::OnPauseBtnClick, 0},
                                           ButtonCase{"Resume", &GameManager::OnResumeBtnClick, 1},
                                           ButtonCase{"Restart", &GameManager::OnRestartBtn, 1},
                                           ButtonCase{"Respawn", &GameManager::OnRespawnBtnClick,
                                                      1},
                                           ButtonCase{"Home", &GameManager::OnHomeBtnClick, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hl::test
