// The wave director: wave sizes and their real-time spacing, kills that replace or clear, the
// start wait in game time, chapter content and environment, respawn placement, police batches.
#include <gtest/gtest.h>

#include "mission/DirectorFixture.h"
#include "profile/PlayerPrefHandler.h"

namespace hl::test {
namespace {

using WaveTest = DirectorTest;

// The first wave brings 3 enemies and seven kills bring 7 replacements, which uses up the total of
// 10. The eighth kill has nothing left to replace, leaves 10 - 8 = 2 alive and completes the
// checkpoint.
TEST_F(WaveTest, WaveOfThreeOutOfTenReplacesKillsAndTheEighthKillMovesOnWithTwoAlive) {
    // The empty second step is only there to give the director a checkpoint to move to.
    auto& director = BuildDirector({Wave(10, 3, true), Wave(0, 0, false)});
    // The director takes its wave sizes around the first frame, so a wave must not be started
    // before frames have run.
    Frames(2);
    const double start = Now();
    director.SpawnNextEnemyWave();
    EXPECT_DOUBLE_EQ(RunUntilSpawned(1), start + 0.25);
    EXPECT_DOUBLE_EQ(RunUntilSpawned(2), start + 0.5);
    EXPECT_DOUBLE_EQ(RunUntilSpawned(3), start + 0.75);
    // Another full second covers several 0.25 s spawn steps, so a surplus fourth enemy would show
    // up here.
    RunFor(1);
    ASSERT_EQ(Spawned().size(), 3u) << "the first wave is maxWaveEnemy strong";

    for (int kill = 1; kill <= 7; ++kill) {
        KillOneSpawned();
        EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0) << "kill " << kill;
        const double killedAt = Now();
        // Spawned() still includes the dead, so the expected count grows by one per kill, from 4
        // after the first to 10 after the seventh.
        EXPECT_DOUBLE_EQ(RunUntilSpawned(3u + static_cast<std::size_t>(kill)), killedAt + 0.25)
            << "kill " << kill << " brings one replacement";
        // Half a second leaves room for two more spawn steps, enough to expose a second
        // replacement for the same kill.
        RunFor(0.5);
        EXPECT_EQ(director.totalEnemiesSpawnedInCheckpoint, 3 + kill) << "only one per kill";
        EXPECT_EQ(AliveSpawned(), 3);
    }

    KillOneSpawned();
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1) << "the eighth kill moves on at once";
    EXPECT_EQ(AliveSpawned(), 2);
    EXPECT_FALSE(checkpoints[0]->activeSelf());
    EXPECT_TRUE(checkpoints[1]->activeSelf());
    // Both counters restart from zero, so the new checkpoint does not inherit kills or spawns from
    // the old one.
    EXPECT_EQ(director.enemyKilled, 0);
    EXPECT_EQ(director.totalEnemiesSpawnedInCheckpoint, 0);
    EXPECT_EQ(director.objectiveString, "Step 1");
}

// The wave's chain spawns at 0.25, 0.5 and 0.75 s. The kill at 0.25 s starts another chain whose
// single step falls at 0.5 s, so the count goes 1, 3, 4. The killed enemy stays in that count.
TEST_F(WaveTest, AKillDuringTheFirstWaveStartsASecondChain) {
    auto& director = BuildDirector({Wave(10, 3, true), Wave(0, 0, false)});
    Frames(2);
    const double start = Now();
    director.SpawnNextEnemyWave();
    ASSERT_GT(RunUntilSpawned(1), 0);
    KillOneSpawned();
    RunFor(0.25);
    EXPECT_EQ(Now(), start + 0.5);
    EXPECT_EQ(Spawned().size(), 3u) << "both chains spawned at 0.5 s";
    RunFor(2);
    EXPECT_EQ(Spawned().size(), 4u) << "four spawn steps: the wave of three and the replacement";
    EXPECT_EQ(director.totalWaveEnemySpawned, 4);
}

// A wave size of 0 means the director spawns nothing here, so the kills are reported directly
// instead of through a spawned enemy's health.
TEST_F(WaveTest, WithoutWaveSpawnsTheLastKillMovesOnAfterOneSecondOfRealTime) {
    auto& director = BuildDirector({Wave(4, 0, true), Wave(0, 0, false)});
    Frames(2);
    for (int kill = 0; kill < 3; ++kill) director.EnemyKilled();
    // Two seconds is longer than the one-second delay, so a move wrongly started by the third of
    // four kills would be seen.
    RunFor(2);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);

    Time::SetTimeScale(0);  // a real-time wait runs on while the game stands still
    director.EnemyKilled();
    const double killedAt = Now();
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0) << "not at once";
    while (EnemySpawnManager::currentCheckpoint == 0 && Now() < killedAt + 3) Frames(1);
    EXPECT_DOUBLE_EQ(Now(), killedAt + 1);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    EXPECT_TRUE(Spawned().empty()) << "the director spawns nothing for such a step";
}

struct NoClearanceCase {
    const char* name;
    int total;
    int maxWave;
};

// Runs the same kill sequence with and without director waves, since neither may complete a
// checkpoint whose clearance flag is off.
class WithoutWaveClearance : public DirectorTest,
                             public ::testing::WithParamInterface<NoClearanceCase> {};

// Three kills beyond the total prove that the limit holds. With total 5 and wave size 2, the wave
// brings 2, kills one to three bring 3 more, and the remaining five bring none. With total 4 and
// no wave, the first four kills bring one each.
TEST_P(WithoutWaveClearance, KillsNeverMoveTheCheckpoint) {
    const NoClearanceCase& c = GetParam();
    auto& director = BuildDirector({Wave(c.total, c.maxWave, false), Wave(0, 0, false)});
    Frames(2);
    if (c.maxWave > 0) director.SpawnNextEnemyWave();
    RunFor(1);
    for (int kill = 0; kill < c.total + 3; ++kill) {
        director.EnemyKilled();
        // Long enough for both a 0.25 s replacement and the one-second delayed move, so neither
        // can be pending unseen at the next kill.
        RunFor(1.5);
    }
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    // The kill count runs past the total, to 8 or 7, because it is not cleared while the
    // checkpoint stays the same.
    EXPECT_EQ(director.enemyKilled, c.total + 3);
    EXPECT_EQ(director.totalEnemiesSpawnedInCheckpoint, c.total)
        << "kills are replaced until the total has been spawned";
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WithoutWaveClearance,
                         ::testing::Values(NoClearanceCase{"Waves", 5, 2},
                                           NoClearanceCase{"NoWaves", 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag is true for the step at 0.25 s and false for the one at 0.5 s, so a wave of two gives
// one enemy of each kind. Reading it once at the start of the wave would give two of the same
// kind.
TEST_F(WaveTest, TheShieldFlagPicksTheShieldTemplatesWhenTheStepRuns) {
    auto& director = BuildDirector({Wave(2, 2, true)});
    Frames(2);
    director.SpawnNextEnemyWave();
    CheckAI::isShieldEnemy = true;  // read at the spawn step, not when the wave was started
    RunFor(0.25);
    CheckAI::isShieldEnemy = false;
    RunFor(0.25);
    EXPECT_EQ(RootsNamed("ShieldEnemy(Clone)").size(), 1u);
    EXPECT_EQ(RootsNamed("Enemy(Clone)").size(), 1u);
    for (GameObject* e : Spawned()) {
        const Vector3 p = e->transform().position();
        // Which point a step picks is left open; the enemy only has to stand exactly on one of the
        // fixture's three.
        EXPECT_TRUE((p == Vector3{100, 0, 0} || p == Vector3{101, 0, 0} || p == Vector3{102, 0, 0}))
            << "at one of the spawn points";
    }
}

// Each of the three steps warns and still counts as a spawn although nothing is created. That
// count is what ends the chain; without it the step would keep rescheduling itself.
TEST_F(WaveTest, AStepOverAnEmptyTemplateListCreatesNothingAndTheWaveStillEnds) {
    CheckPoint cp = Wave(3, 3, true);
    cp.singleEnemy.clear();
    auto& director = BuildDirector({cp});
    Frames(2);
    // Set-up may already have warned, so only the difference is checked.
    const int warningsBefore = Warnings();
    director.SpawnNextEnemyWave();
    RunFor(2);
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(director.totalWaveEnemySpawned, 3);
    EXPECT_EQ(Warnings() - warningsBefore, 3);
    EXPECT_FALSE(engine.HasPendingWork()) << "no spawn step keeps running";
}

// The first call moves from 0 to 1, the last valid index. The second must leave both the index and
// the active checkpoint object as they are.
TEST_F(WaveTest, MovingPastTheLastCheckpointDoesNothingAndWarns) {
    auto& director = BuildDirector({Wave(1, 0, false), Wave(1, 0, false)});
    Frames(2);
    director.ActivateNextCheckpoint();
    ASSERT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    const int warningsBefore = Warnings();
    director.ActivateNextCheckpoint();
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    EXPECT_TRUE(checkpoints[1]->activeSelf());
    EXPECT_EQ(Warnings() - warningsBefore, 1);
}

TEST_F(WaveTest, BeforeTheFirstFrameTheWaveSizesComeFromTheCurrentCheckpoint) {
    // The static state is set before the director exists, so that its start-up sees a respawn at
    // checkpoint 1.
    EnemySpawnManager::isRespawn = true;
    EnemySpawnManager::currentCheckpoint = 1;
    auto& director = BuildDirector({Wave(10, 3, true), Wave(6, 2, true)});
    EXPECT_EQ(director.maxWaveEnemy, 0) << "taken before the first frame, not at activation";
    Frames(1);
    // The values 2 and 6 belong to checkpoint 1; checkpoint 0 would have given 3 and 10.
    EXPECT_EQ(director.maxWaveEnemy, 2);
    EXPECT_EQ(director._totalCheckPointEnemies, 6);
}

// ---- scene start and the start of play ----

struct ChapterStart {
    int chapter;
    bool secondary;
};

class SceneStart : public DirectorTest, public ::testing::WithParamInterface<ChapterStart> {};

// No frame is run, so everything checked here must happen during activation. That is also why the
// chapter is saved before the director is built.
TEST_P(SceneStart, TheChosenChapterIsSwitchedOnWithItsEnvironment) {
    PlayerPrefHandler::SetSelectedChapter(GetParam().chapter);
    BuildDirector({Wave(0, 0, false)}, GetParam().chapter);
    EXPECT_EQ(EnemySpawnManager::currentChapter, GetParam().chapter);
    // Looping over all ten chapters checks that the others stay off as well as that the chosen one
    // is on.
    for (int i = 0; i < kChapters; ++i) {
        EXPECT_EQ(chapterRoots[static_cast<std::size_t>(i)]->activeSelf(), i == GetParam().chapter)
            << i;
        EXPECT_EQ(interiors[static_cast<std::size_t>(i)]->activeSelf(), i == GetParam().chapter)
            << i;
    }
    // The fixture starts with the secondary environment on and the primary off, so chapters 0 and
    // 8 need both switched, while chapter 9 needs them left that way.
    EXPECT_EQ(secondary->activeSelf(), GetParam().secondary);
    EXPECT_EQ(primary->activeSelf(), !GetParam().secondary);
    EXPECT_EQ(player->transform().position(), tempSpawn->transform().position());
}

INSTANTIATE_TEST_SUITE_P(Chapters, SceneStart,
                         ::testing::Values(ChapterStart{0, false}, ChapterStart{8, false},
                                           ChapterStart{9, true}));

// The saved selection is 2 but the static chapter is 4, so the result shows which source this mode
// uses.
TEST_F(WaveTest, TheSecondGameModeKeepsThePreviouslyPlayedChapter) {
    MenuGameMode::value = GameMode::multiPlayer;
    EnemySpawnManager::currentChapter = 4;
    PlayerPrefHandler::SetSelectedChapter(2);
    BuildDirector({Wave(0, 0, false)}, 4);
    EXPECT_EQ(EnemySpawnManager::currentChapter, 4);
    EXPECT_TRUE(chapterRoots[4]->activeSelf());
}

// The saved chapter 0 differs from the kept chapter 3, so reading the saved value would fail. The
// player is created at the origin and must still be there, whereas a normal start moves it to the
// temporary spawn point.
TEST_F(WaveTest, ARespawnStartLeavesThePlayerAndSwitchesOnTheKeptChapter) {
    EnemySpawnManager::isRespawn = true;
    EnemySpawnManager::currentChapter = 3;
    PlayerPrefHandler::SetSelectedChapter(0);
    BuildDirector({Wave(0, 0, false)}, 3);
    EXPECT_EQ(EnemySpawnManager::currentChapter, 3);
    EXPECT_TRUE(chapterRoots[3]->activeSelf());
    EXPECT_EQ(player->transform().position(), Vector3::zero) << "no waiting position";
}

// Placement and turning take effect at once, even at time scale 0; only showing the checkpoint
// waits. The fixture uses the chapter index as x, so chapter 2 starts at (2, 0, 10) and looks at
// (2, 0, 20).
TEST_F(WaveTest, StartOfPlayPlacesThePlayerAndShowsTheCheckpointAfterThreeSecondsOfGameTime) {
    PlayerPrefHandler::SetSelectedChapter(2);
    auto& director = BuildDirector({Wave(0, 0, false)}, 2);
    Frames(2);
    Time::SetTimeScale(0);
    director.StartGameWorking();
    EXPECT_EQ(player->transform().position(), (Vector3{2, 0, 10}));
    auto* motor = player->GetComponent<CharacterMotor>();
    ASSERT_TRUE(motor->bodyTurnTarget().has_value());
    EXPECT_EQ(*motor->bodyTurnTarget(), (Vector3{2, 0, 20}));
    EXPECT_DOUBLE_EQ(motor->bodyTurnRate(), 8);
    ASSERT_TRUE(motor->aimTarget().has_value());
    EXPECT_EQ(*motor->aimTarget(), (Vector3{2, 0, 20}));

    RunFor(10);
    EXPECT_FALSE(checkpoints[0]->activeSelf())
        << "the wait is in game time: it stalls while paused";
    Time::SetTimeScale(1);
    // Checking one frame before three seconds and one frame after pins the delay without depending
    // on the exact frame it lands on.
    RunFor(3 - kFrame);
    EXPECT_FALSE(checkpoints[0]->activeSelf());
    RunFor(2 * kFrame);
    EXPECT_TRUE(checkpoints[0]->activeSelf());
    EXPECT_EQ(director.objectiveString, "Step 0");
}

// The time scale stays at 0 throughout, so the checkpoint can appear only if the two-second wait
// ignores game time, unlike the wait at the start of play.
TEST_F(WaveTest, RespawnPutsThePlayerBackAndShowsTheCheckpointAfterTwoSecondsOfRealTime) {
    EnemySpawnManager::isRespawn = true;
    EnemySpawnManager::currentChapter = 5;
    EnemySpawnManager::currentCheckpoint = 1;
    auto& director = BuildDirector({Wave(0, 0, false), Wave(0, 0, false)}, 5);
    Frames(2);
    Time::SetTimeScale(0);
    director.RespawnPlayer();
    EXPECT_EQ(player->transform().position(), (Vector3{5, 0, 30}));
    RunFor(2 - kFrame);
    EXPECT_FALSE(checkpoints[1]->activeSelf());
    RunFor(2 * kFrame);
    EXPECT_TRUE(checkpoints[1]->activeSelf());
    EXPECT_FALSE(checkpoints[0]->activeSelf());
    EXPECT_EQ(director.objectiveString, "Step 1");
}

// The vehicle point depends on the chapter, giving x = 6 here, while the luxury house point is one
// fixed place for all chapters. The second game mode keeps the preset chapter 6 from being
// replaced by the saved selection.
TEST_F(WaveTest, PlacementOperationsUseTheChapterEntries) {
    EnemySpawnManager::currentChapter = 6;
    MenuGameMode::value = GameMode::multiPlayer;
    auto& director = BuildDirector({Wave(0, 0, false)}, 6);
    GameObject& car = Create("Car");
    director.SpawnSelectedVehicle(&car);
    EXPECT_EQ(car.transform().position(), (Vector3{6, 0, 40}));
    director.ResetPlayerForLuxuryHouse();
    EXPECT_EQ(player->transform().position(), (Vector3{7, 1, 7}));
    director.EnableCompleteEnvironmentInterior();
    for (GameObject* interior : interiors) EXPECT_TRUE(interior->activeSelf());
    director.EnableSecondaryEnvironment();
    EXPECT_FALSE(primary->activeSelf());
    EXPECT_TRUE(secondary->activeSelf());
}

// ---- police waves ----

class PoliceWaveTest : public DirectorTest {
protected:
    // Sets up four inactive cars in batches of two, with three kills needed per wave. The test
    // keeps its own list of the cars because the checkpoint is copied into the director.
    EnemySpawnManager& BuildPolice(bool clearance) {
        CheckPoint cp = Wave(0, 0, false);
        for (int i = 0; i < 4; ++i) {
            cars.push_back(&CreateInactive("PoliceCar" + std::to_string(i)));
            cp.policeCar.push_back(cars.back());
        }
        cp.maxCarToSpawn = 2;
        cp.totalPolice = 3;
        cp.policeWaveClearance = clearance;
        auto& director = BuildDirector({cp, Wave(0, 0, false)});
        Frames(1);
        return director;
    }
    // Gives one flag per car in list order, so a single comparison shows both how many cars are
    // out and which ones.
    [[nodiscard]] std::vector<bool> Active() const {
        std::vector<bool> out;
        for (GameObject* car : cars) out.push_back(car->activeSelf());
        return out;
    }
    std::vector<GameObject*> cars;
};

// Kills one and two change nothing, and the third brings out cars 2 and 3. After three more kills
// no cars are left, so the counters return to zero and the checkpoint stays at 0.
TEST_F(PoliceWaveTest, WithoutClearanceEveryThirdKillBringsTheNextBatchUntilTheListIsUsedUp) {
    auto& director = BuildPolice(false);
    director.SpawnPoliceCar();
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, false, false}));
    for (int kill = 0; kill < 2; ++kill) director.OnPoliceKilled();
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, false, false}));
    director.OnPoliceKilled();
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(director.carCounter, 4);
    for (int kill = 0; kill < 3; ++kill) director.OnPoliceKilled();
    EXPECT_EQ(director.carCounter, 0) << "the used-up list resets the counters";
    EXPECT_EQ(director.totalCars, 0);
    EXPECT_EQ(director._maxCarsToSpawn, 0);
    EXPECT_EQ(director.policeKilled, 0);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
}

// The same three kills that would bring the next batch move the checkpoint instead, so cars 2 and
// 3 never appear. The move needs no waiting time, which is why no frames are run before the check.
TEST_F(PoliceWaveTest, WithClearanceTheThirdKillMovesToTheNextCheckpointAtOnce) {
    auto& director = BuildPolice(true);
    director.SpawnPoliceCar();
    director.OnPoliceKilled();
    director.OnPoliceKilled();
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    director.OnPoliceKilled();
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    EXPECT_EQ(director.totalPoliceKilled, 0);
    EXPECT_EQ(director.carCounter, 2) << "a clearance keeps the car counter";
    EXPECT_EQ(Active(), (std::vector<bool>{true, true, false, false}));
}

}  // namespace
}  // namespace hl::test
