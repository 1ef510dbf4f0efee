// The mission controller's set pieces: the cash machine read-out, the explosion chains and the
// charges, with their real-time timing and what they hand on to the director and the controls.
#include <gtest/gtest.h>

#include "mission/MissionScene.h"
#include "platform/anim/Animator.h"
#include "platform/kits/character/FollowCamera.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl::test {
namespace {

// Drives the mission controller through its button handlers and checks what follows from object
// flags, the shared checkpoint number and the recorded trace. SetUp builds the scene with a
// vehicle switcher that owns the on-foot controls, camera and player, since the set pieces switch
// these off and on. Each test fills in just the controller fields its set piece uses, calls the
// handler, lets real time run and compares. The timing tests note the unscaled time before the
// call, because trace times are absolute and are judged relative to it.
class ScriptedActionsTest : public MissionScene {
protected:
    void SetUp() override {
        gm = &Build();
        switching = &Make("VehicleSwitchingManager").AddComponent<VehicleSwitchingManager>();
        switching->tpsCanvas = &Make("OnFootControls");
        switching->tpsCamera = &Make("OnFootCamera");
        switching->tpsPlayer = &Make("OnFootPlayer");
        Frames(1);
    }
    // Real times, from `since`, at which the object at `path` was switched on.
    [[nodiscard]] std::vector<double> ActivationTimes(std::string_view path, double since) const {
        // Each switch-on is kept, not just the first, so comparing with a one-element list proves
        // both the moment and that the object did not come on a second time.
        std::vector<double> out;
        for (const TraceEvent& e : Events("active"))
            if (e.data["path"] == path && e.data["value"] == true) out.push_back(e.rt - since);
        return out;
    }

    GameManager* gm = nullptr;
    VehicleSwitchingManager* switching = nullptr;
};

// Three lines of 0.75 s each make the read-out last 2.25 s. The checkpoint, the helicopter and the
// closing of the panel all have to wait for that moment.
TEST_F(ScriptedActionsTest, TheHackShowsALineEveryThreeQuartersOfASecondThenAdvancesTheCheckpoint) {
    gm->textForHacking = {"Bypassing firewall", "Cracking PIN", "Dispensing"};
    gm->hackingBeacon = &Make("Beacon", nullptr, false);
    gm->hackTextPanel = &Make("HackPanel", nullptr, false);
    gm->hackText = &Label("HackText", gm->hackTextPanel.get());
    gm->policeHelicopter = &Make("Helicopter", nullptr, false);
    // Storing primary weapon 3 and then putting the weapon away gives the click something to undo:
    // afterwards the player must hold weapon number 6, which is the primary index plus three.
    PlayerPrefHandler::SetPrimaryWeapon(3);
    input->PutWeaponAway();
    Time::SetTimeScale(0);  // the read-out runs in real time, paused or not
    const double start = Time::unscaledTime();
    gm->AtmCashCollectBtnClick();

    EXPECT_TRUE(gm->hackingBeacon->activeSelf());
    EXPECT_TRUE(gm->hackTextPanel->activeSelf());
    EXPECT_EQ(input->currentWeaponNumber(), 6);
    EXPECT_EQ(gm->e_currentWeapon, primaryWeapon);
    EXPECT_FALSE(switching->tpsCanvas->activeSelf());

    // This stops one frame before the end, where nothing may have moved on yet. The single frame
    // after it must then close the panel and advance the checkpoint, which pins the end of the
    // read-out to a frame.
    RunFor(2.25 - kFrame);
    EXPECT_TRUE(gm->hackTextPanel->activeSelf());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    RunFor(kFrame);
    EXPECT_FALSE(gm->hackTextPanel->activeSelf());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    EXPECT_DOUBLE_EQ(ActivatedAt("Helicopter") - start, 2.25);
    // The end of the read-out does not give the on-foot controls back; they stay off while the
    // helicopter comes on.
    EXPECT_FALSE(switching->tpsCanvas->activeSelf());

    // The first line is due at 0, so the click itself shows it without waiting for an interval.
    // Comparing the whole list also rules out repeated lines or a text written after the last one.
    std::vector<std::pair<double, std::string>> lines;
    for (const TraceEvent& e : Events("text"))
        if (e.data["path"] == "HackPanel/HackText")
            lines.push_back({e.rt - start, e.data["value"]});
    EXPECT_EQ(lines, (std::vector<std::pair<double, std::string>>{
                         {0, "Bypassing firewall"}, {0.75, "Cracking PIN"}, {1.5, "Dispensing"}}));
}

// A single line is over after 0.75 s, so running for one second is enough to finish the hack
// before the second click.
TEST_F(ScriptedActionsTest, TheHackRunsOncePerScene) {
    gm->textForHacking = {"Only line"};
    gm->hackTextPanel = &Make("HackPanel", nullptr, false);
    gm->hackText = &Label("HackText", gm->hackTextPanel.get());
    gm->AtmCashCollectBtnClick();
    RunFor(1);
    ASSERT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    // The first click left the controls off. Switching them on by hand makes a second run visible,
    // because it would switch them off again.
    switching->tpsCanvas->SetActive(true);

    gm->AtmCashCollectBtnClick();
    RunFor(1);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    EXPECT_FALSE(gm->hackTextPanel->activeSelf());
    EXPECT_TRUE(switching->tpsCanvas->activeSelf());
    EXPECT_FALSE(Events("warning").empty());
}

// Four effects start at 0, 2, 4 and 6 s. At a time scale of 0.25 a wait in scaled time would
// stretch two seconds to eight, so these times hold only if the chain waits in real time.
TEST_F(ScriptedActionsTest, TheShowroomEffectsFireTwoSecondsApartAndTheSharedCounterReturnsToZero) {
    gm->showroomBeforeExplosion = &Make("ShowroomIntact");
    gm->showroomAfterExplosion = &Make("ShowroomWrecked", nullptr, false);
    for (int i = 0; i < 4; ++i)
        gm->showroomExplosionParticles.push_back(
            &Make("Blast" + std::to_string(i), nullptr, false));
    Time::SetTimeScale(0.25);
    const double start = Time::unscaledTime();
    gm->PerformShowroomExplosion();

    EXPECT_FALSE(gm->showroomBeforeExplosion->activeSelf());
    EXPECT_TRUE(gm->showroomAfterExplosion->activeSelf());
    std::vector<int> counters;
    // The counter is sampled at each full second. It goes up when a two-second wait is over,
    // giving 1 at seconds 2 and 3, 2 at 4 and 5, 3 at 6 and 7, and it is back at 0 at second 8,
    // after the last effect's wait.
    for (int second = 1; second <= 8; ++second) {
        RunFor(1);
        counters.push_back(gm->explosionParticleCounter);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ActivationTimes("Blast" + std::to_string(i), start), std::vector<double>{2.0 * i})
            << "effect " << i;
    EXPECT_EQ(counters, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0}));
}

// Both chains index their effect lists with the same counter. The one-effect showroom chain needs
// its full two seconds to put the counter back to 0; with a counter left at 1 the club chain would
// begin at its second effect.
TEST_F(ScriptedActionsTest, TheClubChainStartsAtTheFirstEffectAfterTheShowroomChainEnded) {
    gm->showroomExplosionParticles = {&Make("ShowroomBlast", nullptr, false)};
    for (int i = 0; i < 2; ++i)
        gm->explosionParticles.push_back(&Make("ClubBlast" + std::to_string(i), nullptr, false));
    gm->nightClub2BeforeExplosion = &Make("ClubIntact");
    gm->nightClub2AfterExplosion = &Make("ClubWrecked", nullptr, false);
    gm->PerformShowroomExplosion();
    RunFor(2);
    const double start = Time::unscaledTime();
    gm->StartAndersonClubExplosion();
    RunFor(4);

    EXPECT_EQ(ActivationTimes("ClubBlast0", start), std::vector<double>{0});
    EXPECT_EQ(ActivationTimes("ClubBlast1", start), std::vector<double>{2});
    EXPECT_FALSE(gm->nightClub2BeforeExplosion->activeSelf());
    EXPECT_TRUE(gm->nightClub2AfterExplosion->activeSelf());
    EXPECT_EQ(gm->explosionParticleCounter, 0);
}

// With two charges the counter runs 1, 0, 1 over three presses: the third press lands on Charge0
// again. The checkpoint counts presses, not charges, and so reaches 3.
TEST_F(ScriptedActionsTest, ChargesWrapAroundAndEveryPressAdvancesTheCheckpoint) {
    gm->c4 = {&Make("Charge0", nullptr, false), &Make("Charge1", nullptr, false)};
    std::vector<int> counters;
    for (int press = 0; press < 3; ++press) {
        // Switching the controls off before each press makes every round prove that this press
        // brought them back.
        switching->tpsCanvas->SetActive(false);
        gm->OnPlantC4BtnClick();
        counters.push_back(gm->c4Counter);
        EXPECT_TRUE(switching->tpsCanvas->activeSelf()) << "press " << press;
    }
    EXPECT_EQ(counters, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(gm->c4[0]->activeSelf());
    EXPECT_TRUE(gm->c4[1]->activeSelf());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 3);
}

// An empty charge list must leave the counter and the checkpoint alone, so a press cannot move the
// mission on without planting something.
TEST_F(ScriptedActionsTest, APressWithoutChargesDoesNothingButWarn) {
    gm->OnPlantC4BtnClick();
    EXPECT_EQ(gm->c4Counter, 0);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    EXPECT_FALSE(Events("warning").empty());
}

// With the time scale at 0 a scaled wait would never end. The check one frame before two seconds
// and the check one frame later fix the moment at which the player and the camera go off.
TEST_F(ScriptedActionsTest, TheShowroomChargeHandsTheViewToTheCutsceneAfterTwoRealSeconds) {
    Time::SetTimeScale(0);
    gm->OnShowroomPlantC4BtnClick();
    RunFor(2 - kFrame);
    EXPECT_TRUE(switching->tpsCamera->activeSelf());
    RunFor(kFrame);
    EXPECT_FALSE(switching->tpsCamera->activeSelf());
    EXPECT_FALSE(switching->tpsPlayer->activeSelf());
}

TEST_F(ScriptedActionsTest, DoorsAndTheFollowCameraAreSwitchedByTheirAnimators) {
    gm->libraryDoor1 = &Make("LibraryDoor1").AddComponent<Animator>();
    gm->libraryDoor1->SetEnabled(false);
    gm->cameraAnimator = &Make("CameraRig").AddComponent<Animator>();
    gm->_followCamera = &Make("FollowCamera").AddComponent<FollowCamera>();
    gm->_followCamera->SetEnabled(false);
    switching->tpsCanvas->SetActive(false);

    gm->UnlockLibraryDoor1();
    EXPECT_TRUE(gm->libraryDoor1->enabled());
    EXPECT_TRUE(switching->tpsCanvas->activeSelf());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);

    // The door has just switched the controls on, so they go off again here to test the camera
    // hand-over on its own.
    switching->tpsCanvas->SetActive(false);
    gm->ActivateFollowCamera();
    // The rig's animator must be off once the follow camera is on; both are checked because the
    // call swaps one for the other.
    EXPECT_FALSE(gm->cameraAnimator->enabled());
    EXPECT_TRUE(gm->_followCamera->enabled());
    EXPECT_TRUE(switching->tpsCanvas->activeSelf());
}

}  // namespace
}  // namespace hl::test
