// The checkpoint volume in a gameplay scene built in code: who sets it off, that it fires once,
// the fixed order of its actions, and that each action stands on its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mission/CheckpointHandler.h"
#include "mission/MissionFixture.h"
#include "mission/MissionScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/car/CarCamera.h"
#include "platform/kits/car/CarController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "vehicles/GameControl.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl::test {
namespace {

// Sets the action flags on a checkpoint volume, sends a collider into it, and reads the outcome
// from object activity, the current checkpoint number or the recorded trace. Tests call
// OnTriggerEnter directly, except one that lets simulated frames bring about the overlap. SetUp
// supplies the switching manager and its on-foot and car objects, and a test may point that
// manager at its own target before firing. A volume is spent after one entry by a player, so each
// further firing needs a new one. The last test runs on a separate fixture without managers.
class CheckpointHandlerTest : public MissionScene {
protected:
    // The on-foot objects start active and the car objects inactive, so the scene begins in the
    // walking state. The references are filled in before the frame runs, so the manager has them
    // from its first update.
    void SetUp() override {
        Build();
        switching = &Make("VehicleSwitchingManager").AddComponent<VehicleSwitchingManager>();
        switching->tpsCanvas = &Make("OnFootControls");
        switching->tpsCamera = &Make("OnFootCamera");
        switching->tpsPlayer = &Make("OnFootPlayer");
        switching->carCanvas = &Make("CarControls", nullptr, false);
        switching->carCameraRig = &Make("CarCameraRig", nullptr, false);
        Frames(1);
    }

    // Each call makes a separate volume, since one that has fired switches itself off. The test
    // sets the wanted actions on the returned handler before a collider enters.
    CheckpointHandler& Volume() {
        GameObject& volume = Make("Volume");
        volume.AddComponent<BoxCollider>().isTrigger = true;
        return volume.AddComponent<CheckpointHandler>();
    }
    // The tag doubles as the name prefix, so "Player" gives an object named "PlayerBody". It
    // returns the collider because that is what OnTriggerEnter takes, and the handler reaches the
    // tagged object through it.
    Collider& Body(const std::string& tag) {
        GameObject& body = Make(tag + "Body");
        body.SetTag(tag);
        body.AddComponent<Rigidbody>();
        return body.AddComponent<BoxCollider>();
    }
    // Returns the position of the earliest matching event, so two results can be compared to prove
    // order. No match gives -1, which sorts before every real index, so callers must rule it out
    // before comparing.
    [[nodiscard]] long First(std::string_view kind, std::string_view key,
                             const nlohmann::json& value) const {
        for (std::size_t i = 0; i < trace.events.size(); ++i) {
            const TraceEvent& e = trace.events[i];
            // The contains test has to come before the lookup: indexing a const json object with
            // an absent key is undefined.
            if (e.kind == kind && e.data.contains(key) && e.data[std::string(key)] == value)
                return static_cast<long>(i);
        }
        return -1;
    }

    // Not owned: the object lives in the scene. It is null until SetUp has run.
    VehicleSwitchingManager* switching = nullptr;
};

TEST_F(CheckpointHandlerTest, OnlyThePlayerSetsTheVolumeOffAndOnlyOnce) {
    CheckpointHandler& volume = Volume();
    volume.isActivateNextCheckpoint = true;

    // The wrong tag goes first, so that the player's entry below also proves this one did not use
    // the volume up.
    volume.OnTriggerEnter(Body("Enemy"));
    EXPECT_TRUE(volume.gameObject().activeSelf()) << "a body not tagged Player leaves it armed";
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);

    Collider& player = Body("Player");
    volume.OnTriggerEnter(player);
    EXPECT_FALSE(volume.gameObject().activeSelf());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    // The direct call reaches the handler even though its object is now inactive, so the handler
    // itself has to refuse the repeat.
    volume.OnTriggerEnter(player);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1) << "a volume fires once";
}

// The walker carries a solid capsule and a trigger sphere on one body, so a single arrival can
// raise two enter events. The checkpoint must go from 0 to 1, not to 2.
TEST_F(CheckpointHandlerTest, WalkingInWithTwoCollidersAdvancesOnce) {
    GameObject& player = Make("Walker");
    player.SetTag("Player");
    // A kinematic body is moved by its transform alone, so it stays put until the test relocates
    // it.
    player.AddComponent<Rigidbody>().SetKinematic(true);
    player.AddComponent<CapsuleCollider>();
    auto& reach = player.AddComponent<SphereCollider>();
    reach.isTrigger = true;
    reach.radius = 2;
    CheckpointHandler& volume = Volume();
    // At x = 10 the volume is well beyond the sphere's radius of 2 around the origin, so the first
    // two frames pass without contact.
    volume.transform().SetPosition({10, 0, 0});
    volume.isActivateNextCheckpoint = true;
    Frames(2);

    // Jumping straight onto the volume makes both colliders start overlapping together, which is
    // the case that could count twice.
    player.transform().SetPosition({10, 0, 0});
    Frames(4);

    EXPECT_FALSE(volume.gameObject().activeSelf());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
}

TEST_F(CheckpointHandlerTest, AdvanceAndWaveAdvancesFirstThenSpawnsTheWaveOfTheNewCheckpoint) {
    // Only the second checkpoint gets the template and the spawn point. A wave started before the
    // advance would use checkpoint 0 and produce no guards.
    CheckPoint& next = director->chapters[0].checkPoints[1];
    next.maxWaveEnemy = 2;
    next.totalCheckpointEnemies = 2;
    next.singleEnemy = {&engine.activeScene().AddTemplate(std::make_unique<GameObject>("Guard"))};
    next.spawnPoints = {&Make("GuardPoint").transform()};
    CheckpointHandler& volume = Volume();
    volume.isActivateNextCheckpoint = true;
    volume.isSpawnEnemyWave = true;

    volume.OnTriggerEnter(Body("Player"));
    // Spawning is spread over time, so the clones are counted only after a second has passed.
    RunFor(1);

    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    int guards = 0;
    // Spawned copies carry the "(Clone)" suffix, which keeps the template itself out of the count.
    for (const auto& root : engine.activeScene().rootObjects())
        if (root->name() == "Guard(Clone)") ++guards;
    EXPECT_EQ(guards, 2) << "the wave is the one of checkpoint 1, which has the templates";
}

// Each case fires two opposing actions at one object. The later action wins, so the final active
// state tells which ran last.
TEST_F(CheckpointHandlerTest, ActionsOnTheSameObjectRunInTheirFixedOrder) {
    struct Case {
        const char* name;
        std::function<void(CheckpointHandler&, GameObject&)> tick;
        bool endsActive;
    };
    // The cases share one switching manager, and a field pointed at a target stays that way for
    // later cases. This does no harm because each case checks only its own target.
    const std::vector<Case> cases = {
        {"activate, then deactivate one object",
         [](CheckpointHandler& v, GameObject& o) {
             v.enableObject = v.disableObject = true;
             v.objectToEnable = v.objectToDisable = &o;
         },
         false},
        {"deactivate, then activate several",
         [](CheckpointHandler& v, GameObject& o) {
             v.disableArray = v.enableArray = true;
             v.objectArrayToDisable = v.objectArrayToEnable = {&o};
         },
         true},
        {"the on-foot player off, then on",
         [this](CheckpointHandler& v, GameObject& o) {
             switching->tpsPlayer = &o;
             v.isDisableTpsPlayer = v.isEnableTpsPlayer = true;
         },
         true},
        {"the car camera off, then on",
         [this](CheckpointHandler& v, GameObject& o) {
             switching->carCameraRig = &o;
             v.isDisableVehicleCamera = v.isEnableVehicleCamera = true;
         },
         true},
        {"the objects before the switcher's own steps",
         [this](CheckpointHandler& v, GameObject& o) {
             switching->carCanvas = &o;
             v.isEnableVehicleControls = true;
             v.switchToTpsControls = true;  // hides the car controls again
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The object starts in the opposite state to the expected one, so a volume that does
        // nothing fails the case. In the first case it starts active, stays active through the
        // enable and ends inactive.
        GameObject& object = Make("Target", nullptr, !c.endsActive);
        CheckpointHandler& volume = Volume();
        c.tick(volume, object);
        volume.OnTriggerEnter(Body("Player"));
        EXPECT_EQ(object.activeSelf(), c.endsActive);
    }
}

// Both flag values must give the same result: one "oneshot" event for the assigned clip.
TEST_F(CheckpointHandlerTest, ASetClipPlaysOnceWhateverIsOneShotSoundSays) {
    const AudioClip& chime = engine.assets().AddAudioClip(AudioClip{"Chime", 1.5});
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        // Without the clear, the second pass would also count the first pass's sound and find two
        // events.
        trace.events.clear();
        CheckpointHandler& volume = Volume();
        volume.audioSource = &Make("Speaker").AddComponent<AudioSource>();
        volume.oneShotClip = &chime;
        volume.isOneShotSound = flag;
        volume.OnTriggerEnter(Body("Player"));
        const auto audio = Events("audio");
        ASSERT_EQ(audio.size(), 1u);
        EXPECT_EQ(audio[0].data["op"], "oneshot");
        EXPECT_EQ(audio[0].data["clip"], "Chime");
    }
}

// The flags are written here in the reverse of the expected report order, so the order must come
// from the handler. Comparing whole lists also catches a missing, extra or differently capitalised
// name.
TEST_F(CheckpointHandlerTest, TheStoryMilestonesAreReportedInTheirOrderWithTheirExactNames) {
    CheckpointHandler& volume = Volume();
    volume.isPlantedC4GA = volume.isFoundBossGA = volume.isEnteredShowRoomGA = true;
    volume.isKilledJackGA = volume.isEnteredInRestaurantGA = volume.isBossesIntroStartGA = true;
    volume.isBossCallMeetMeGA = volume.isAtmCashCollectedGA = true;
    trace.events.clear();
    volume.OnTriggerEnter(Body("Player"));
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{
                                     "Start:Chapter_1_Atm_Cash_Collected",
                                     "Start:Chapter_1_Meet_Me_Call_Received",
                                     "Start:Chapter_1_Bosses_Intro_Started",
                                     "Start:Chapter_2_Entered_In_Restaurant",
                                     "Start:Chapter_2_Killed_Jack_Calling_Boss",
                                     "Start:CHAPTER_3_Entered_In_Showroom",
                                     "Start:CHAPTER_3_Found_Boss",
                                     "Start:CHAPTER_3_Planted_C4",
                                 }));
}

// The trace is needed because the end state alone cannot show order. Hiding the canvas must be
// recorded before the time scale drops to 0.25.
TEST_F(CheckpointHandlerTest, MissionCompleteHidesTheTouchControlsBeforeTheMissionEnds) {
    CheckpointHandler& volume = Volume();
    volume.isMissionComplete = true;
    trace.events.clear();
    volume.OnTriggerEnter(Body("Player"));
    const long hidden = First("active", "path", "OnFootControls");
    const long slowed = First("timescale", "value", 0.25);
    // A missing hide event would be -1 and would pass the less-than check below, so both events
    // must be found first.
    ASSERT_GE(hidden, 0);
    ASSERT_GE(slowed, 0);
    EXPECT_LT(hidden, slowed);
    EXPECT_FALSE(switching->tpsCanvas->activeSelf());
}

TEST_F(CheckpointHandlerTest, TheWeaponIsTakenOutOrPutAway) {
    CheckpointHandler& away = Volume();
    away.unEquipWeapon = true;
    away.OnTriggerEnter(Body("Player"));
    EXPECT_EQ(input->currentWeaponNumber(), 0);

    // The first volume left the weapon number at 0, so the 3 can only come from this second one.
    CheckpointHandler& out = Volume();
    out.equipWeapon = true;
    out.OnTriggerEnter(Body("Player"));
    EXPECT_EQ(input->currentWeaponNumber(), 3) << "the profile's primary weapon 0 is number 3";
}

// Two cars are involved: the engine action applies to the car that entered, while activation and
// the camera target apply to the parked one. Driving, the running engine and the disabled
// controller are all set up beforehand so that each check sees a real change.
TEST_F(CheckpointHandlerTest, VehicleActionsActOnTheEnteringBodyAndTheGivenCar) {
    auto& control = Make("GameControl").AddComponent<GameControl>();
    control.driving = true;
    Collider& playerCar = Body("Player");
    auto& engineOfEntering = playerCar.gameObject().AddComponent<CarController>();
    engineOfEntering.StartEngine();
    GameObject& parkedCar = Make("ParkedCar");
    auto& parkedController = parkedCar.AddComponent<CarController>();
    parkedController.SetEnabled(false);
    auto& camera = Make("CarCamera").AddComponent<CarCamera>();

    CheckpointHandler& volume = Volume();
    volume.isTurnOffEngine = true;
    volume.directActivateVehicle = true;
    volume.vehicleToActivateDirectly = &parkedCar;
    volume.vehicleCamera = &camera;
    volume.isExitVehicle = true;
    volume.OnTriggerEnter(playerCar);

    EXPECT_FALSE(engineOfEntering.isEngineRunning());
    EXPECT_EQ(camera.target.get(), &parkedCar.transform());
    EXPECT_TRUE(parkedController.enabled());
    EXPECT_FALSE(control.driving);
}

TEST_F(CheckpointHandlerTest, APoliceWaveStartsWithItsFirstBatch) {
    CheckPoint& current = director->chapters[0].checkPoints[0];
    current.policeCar = {&Make("Police0", nullptr, false), &Make("Police1", nullptr, false)};
    // With a batch size of 1 and two cars listed, only the car at index 0 may appear.
    current.maxCarToSpawn = 1;
    CheckpointHandler& volume = Volume();
    volume.isSpawnPoliceCar = true;
    volume.OnTriggerEnter(Body("Player"));
    EXPECT_TRUE(current.policeCar[0]->activeSelf());
    EXPECT_FALSE(current.policeCar[1]->activeSelf());
}

// No manager at all in the scene.
class LoneCheckpointHandlerTest : public MissionTest {};

// Combines actions that look for absent managers with one that needs none. The door must still
// open, which shows that a missing manager does not stop the rest.
TEST_F(LoneCheckpointHandlerTest, EachActionStandsOnItsOwnWhenAManagerIsMissing) {
    GameObject& volumeObject = Create("Volume");
    volumeObject.AddComponent<BoxCollider>().isTrigger = true;
    auto& volume = volumeObject.AddComponent<CheckpointHandler>();
    volume.isActivateNextCheckpoint = true;
    volume.haveCutScene = true;
    volume.switchToVehicleCamera = true;
    volume.isMissionComplete = true;
    volume.isExitVehicle = true;
    volume.isStartDebate = true;
    volume.openBunkerGate = true;
    volume.enableObject = true;
    volume.objectToEnable = &CreateInactive("Door");
    GameObject& player = Create("Player");
    player.SetTag("Player");
    Frames(1);

    volume.OnTriggerEnter(player.AddComponent<BoxCollider>());

    EXPECT_TRUE(volume.objectToEnable->activeSelf());
    // A lower bound, so an action that warns more than once does not fail the test.
    EXPECT_GE(Warnings(), 8);
}

}  // namespace
}  // namespace hl::test
