// The resume decision at scene start: checkpoint 0 on a fresh start or restart, otherwise the
// smaller of the checkpoint reached and the chapter's saving checkpoint, the bank robbery's cash
// truck, and the director's respawn placement.
#include <gtest/gtest.h>

#include "mission/DirectorFixture.h"
#include "mission/PlayerRespawnManager.h"
#include "profile/PlayerPrefHandler.h"
#include "story/MobilePhoneHandler.h"

namespace hl::test {
namespace {

// Checks where a chapter resumes after a scene start. The class-wide chapter, checkpoint and
// respawn flag carry over from one scene to the next, so a test sets them as the last attempt
// would leave them and then starts a new scene. StartScene() builds the director first and
// activates the respawn manager last; that activation replaces the current checkpoint with the one
// to resume at. The director then places the player and, after a respawn, shows the checkpoint two
// real seconds later.
class RespawnTest : public DirectorTest {
protected:
    // More than the highest checkpoint used in the cases, 7, so each one that is reached or
    // resumed at exists.
    static constexpr int kCheckpoints = 10;

    // The gameplay scene of `chapter` as it starts: director first, then the respawn manager.
    PlayerRespawnManager& StartScene(int chapter) {
        PlayerPrefHandler::SetSelectedChapter(chapter);
        std::vector<CheckPoint> steps;
        for (int i = 0; i < kCheckpoints; ++i) steps.push_back(Wave(0, 0, false));
        BuildDirector(steps, chapter);
        truck = &CreateInactive("CashTruck");
        // Inactive while its fields are filled: the decision is made on activation and needs the
        // saving checkpoints and the truck by then.
        GameObject& object = CreateInactive("PlayerRespawnManager");
        auto& manager = object.AddComponent<PlayerRespawnManager>();
        // The numbers differ between neighbouring chapters, so reading the wrong field would in
        // many cases give a wrong checkpoint.
        manager.parkingLotSavingCheckpoint = 3;
        manager.bankRobberySavingCheckpoint = 4;
        manager.museumRobberySavingCheckpoint = 2;
        manager.officeRobberySavingCheckpoint = 1;
        manager.nightClubSavingCheckpoint = 5;
        manager.carShowroomSavingCheckpoint = 2;
        manager.jewelleryShopSavingCheckpoint = 1;
        manager.librarySavingCheckpoint = 3;
        manager.andersonClubSavingCheckpoint = 1;
        manager.bunkerSavingCheckpoint = 4;
        manager.cashTruck = truck;
        object.SetActive(true);
        return manager;
    }

    GameObject* truck = nullptr;
};

// `reached` is the checkpoint the last attempt got to, `resumed` the one expected after the start,
// and `truck` whether the cash truck should be showing.
struct ResumeCase {
    const char* name;
    int chapter;
    bool respawn;
    int reached;
    int resumed;
    bool truck;
};

class ResumeDecision : public RespawnTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeDecision, ResumesAtTheSmallerOfReachedAndSavingCheckpoint) {
    const ResumeCase& c = GetParam();
    // Set before the scene starts, as the decision reads them during StartScene().
    EnemySpawnManager::currentChapter = c.chapter;
    EnemySpawnManager::currentCheckpoint = c.reached;
    EnemySpawnManager::isRespawn = c.respawn;
    StartScene(c.chapter);
    // Checked before any further frame is run: the checkpoint and the truck are settled once
    // StartScene() returns.
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, c.resumed);
    EXPECT_EQ(truck->activeSelf(), c.truck);

    // With game time stopped, the checkpoint can appear only if its two-second wait runs in real
    // time.
    Time::SetTimeScale(0);
    RunFor(2 + kFrame);
    const std::size_t resumed = static_cast<std::size_t>(c.resumed);
    if (c.respawn) {
        // The respawn point's x is the chapter index, so a point taken from another chapter would
        // fail.
        EXPECT_EQ(player->transform().position(), (Vector3{double(c.chapter), 0, 30}))
            << "at the chapter's respawn point";
        EXPECT_TRUE(checkpoints[resumed]->activeSelf()) << "shown 2 s of real time later";
    } else {
        EXPECT_EQ(player->transform().position(), tempSpawn->transform().position());
        EXPECT_FALSE(checkpoints[resumed]->activeSelf()) << "a fresh start waits for play to begin";
    }
}

// The bank saves at 4: reaching 6 resumes at 4 and reaching 2 stays at 2. The truck shows when the
// bank resumes at 4, not at 2, and not in the other chapters listed. The last case has reached 6
// but does not respawn, so it begins at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResumeDecision,
    ::testing::Values(ResumeCase{"BankPastSaving", 1, true, 6, 4, true},
                      ResumeCase{"BankBeforeSaving", 1, true, 2, 2, false},
                      ResumeCase{"BankAtSaving", 1, true, 4, 4, true},
                      ResumeCase{"ParkingLotPastSaving", 0, true, 7, 3, false},
                      ResumeCase{"NightClubBeforeSaving", 4, true, 3, 3, false},
                      ResumeCase{"CarShowroomPastSaving", 5, true, 6, 2, false},
                      ResumeCase{"JewelleryShopPastSaving", 6, true, 6, 1, false},
                      ResumeCase{"LibraryPastSaving", 7, true, 5, 3, false},
                      ResumeCase{"AndersonClubAtSaving", 8, true, 1, 1, false},
                      ResumeCase{"BunkerBeforeSaving", 9, true, 2, 2, false},
                      ResumeCase{"RestartAfterRespawn", 1, false, 6, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RespawnTest, RespawningTwiceResumesFromTheCheckpointReachedInTheLatestAttempt) {
    EnemySpawnManager::currentChapter = 2;  // museum robbery, saving checkpoint 2
    StartScene(2);
    // The respawn flag has not been set yet, so the first start goes to checkpoint 0.
    ASSERT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    EnemySpawnManager::currentCheckpoint = 5;  // got this far, then failed

    EnemySpawnManager::isRespawn = true;
    ReloadScene();
    StartScene(2);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 2);
    // Moves from 2 to 3, and the smaller of 3 and the saving checkpoint 2 is 2 again.
    EnemySpawnManager::instance->ActivateNextCheckpoint();  // fails again at checkpoint 3

    ReloadScene();
    StartScene(2);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 2);

    // Having passed the saving checkpoint in an earlier attempt does not count: the smaller of 1
    // and 2 is 1.
    EnemySpawnManager::currentCheckpoint = 1;  // fails before the saving checkpoint
    ReloadScene();
    StartScene(2);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
}

// A checkpoint resumed at was not reached through ActivateNextCheckpoint, yet a call there must
// still move the story on as its flag says rather than complete the mission.
TEST_F(RespawnTest, ACallAtTheResumedCheckpointMovesOnAsItsFlagSays) {
    for (const bool next : {true, false}) {
        SCOPED_TRACE(next);
        // Clears away the phone and director of the previous pass.
        ReloadScene();
        auto& phone = Create("Phone").AddComponent<MobilePhoneHandler>();
        // Starts at the opposite of the expected value, so the last check passes only if the call
        // really sets it.
        phone.cutCallForNextCheckpoint = !next;
        // Three steps put the call at index 1, with a checkpoint after it to move on to.
        std::vector<CheckPoint> steps(3, Wave(0, 0, false));
        steps[1].haveCallClip = true;
        steps[1].chatText = "Meet me at the quay.";
        steps[1].isNextCheckPoint = next;
        EnemySpawnManager::currentChapter = 6;
        EnemySpawnManager::currentCheckpoint = 1;
        EnemySpawnManager::isRespawn = true;
        // No respawn manager takes part here: the director starts straight at the checkpoint set
        // above, with the phone already in the scene.
        BuildDirector(steps, 6);
        Frames(1);
        EXPECT_EQ(phone.fullText, "Meet me at the quay.");
        EXPECT_EQ(phone.cutCallForNextCheckpoint, next);
    }
}

}  // namespace
}  // namespace hl::test
