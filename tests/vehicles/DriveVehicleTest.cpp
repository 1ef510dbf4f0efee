// The player's vehicle entry in a small scene: a car and a motorbike with handle triggers, the
// vehicle-control manager and vehicle switching, stepped frame by frame through the sequences.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/car/CarCamera.h"
#include "platform/kits/car/CarController.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"
#include "vehicles/GameControl.h"
#include "vehicles/GetInGetOutHandler.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

// Stands in for the rider-pose component: only its enable switch matters here.
class TestRiderPose final : public Component {
    HL_COMPONENT(TestRiderPose)
};
HL_REFLECT(TestRiderPose, Component) {}

// Each test gets its own scene from the constructor: a player on foot, a car on one side, a bike
// on the other, and the manager and switcher that pass control between them. Tests either call the
// trigger handlers directly through Touch or let physics do it, then step frames until a status
// appears.
class DriveVehicleTest : public ::testing::Test {
protected:
    // 0.02 s of game time per step, so RunFor(0.5) is about 25 frames. The value is not exact in
    // binary, so summed time may run one frame over; checks near a limit leave more room than
    // that.
    static constexpr double kFrame = 1.0 / 50;

    // The order matters: the graph names clips that are added first, and BuildPlayer reads
    // playerGraph, camera and switcher, so those must be set before it runs. The closing frame
    // means that tests start from a scene that has already been stepped once.
    DriveVehicleTest() {
        engine.ResetScene("Gameplay");
        auto& assets = engine.assets();
        // The clip length of 1.0 is what the simple-mode seat test measures against: holding F
        // does nothing after 0.5 s and leaves the seat by 1.1 s.
        assets.AddAnimationClip({"GetInCar", 1.0, false, {}});
        assets.AddAnimationClip({"GetOnBike", 1.0, false, {}});
        AnimatorGraph graph;
        graph.name = "PlayerGraph";
        graph.states = {{"Idle", "", 1, true},
                        {"Drive Car", "GetInCar", 1, false},
                        {"Drive Bike", "GetOnBike", 1, false}};
        playerGraph = &assets.AddAnimatorGraph(graph);

        control = &Make("GameControl").AddComponent<GameControl>();
        getInButton = &Make("GetInButton");
        control->getInVehicle = getInButton;
        switcher = &Make("VehicleSwitching").AddComponent<VehicleSwitchingManager>();
        switcher->tpsCanvas = &Make("TpsCanvas");
        // The car and bike canvases and cameras start inactive while the on-foot ones start
        // active, so the scene begins in the state a get-out has to return to.
        switcher->carCanvas = &Make("CarCanvas", false);
        switcher->bikeCanvas = &Make("BikeCanvas", false);
        switcher->tpsCamera = &Make("TpsCamera");
        switcher->carCameraRig = &Make("CarCameraRig", false);
        switcher->bikeCamera = &Make("BikeCamera", false);
        camera = &Make("CarCamera").AddComponent<CarCamera>();
        BuildPlayer();
        BuildCar();
        BuildBike();
        engine.Frame(kFrame);
    }
    // The time scale is static and outlives the engine, so it goes back to 1 before another test
    // runs. The body runs before the members are destroyed, so the engine is still there to
    // release the key.
    ~DriveVehicleTest() override {
        engine.input().SetKey("F", false);
        Time::SetTimeScale(1);
    }
    GameObject& Make(std::string name, bool active = true) {
        GameObject& object = engine.activeScene().CreateObject(std::move(name));
        object.SetActive(active);
        return object;
    }
    // The pose is set after parenting, and callers pass scene coordinates rather than offsets: the
    // car stands at x 10 and its handle is given as 9, one unit to its side.
    GameObject& Child(GameObject& parent, std::string name, Vector3 position, Quaternion rotation) {
        GameObject& object = Make(std::move(name));
        object.transform().SetParent(&parent.transform(), false);
        object.transform().SetPositionAndRotation(position, rotation);
        return object;
    }
    // Builds what DriveVehicle needs to recognise a handle: the tag, a link back to the vehicle,
    // and a trigger collider. The collider is returned because the trigger callbacks take one.
    BoxCollider& Handle(GameObject& vehicle, Vector3 position, Quaternion rotation) {
        GameObject& handle = Child(vehicle, vehicle.name() + "Handle", position, rotation);
        handle.SetTag("HandleTrigger");
        handle.AddComponent<GetInGetOutHandler>().vehicle = &vehicle;
        auto& trigger = handle.AddComponent<BoxCollider>();
        trigger.isTrigger = true;
        return trigger;
    }
    void BuildPlayer() {
        player = &Make("Player");
        // Far enough from both handles, which sit at z 0, that no trigger fires until a test
        // touches or moves the player.
        player->transform().SetPosition({0, 0, -20});
        player->AddComponent<Animator>().SetGraph(playerGraph);
        playerBody = &player->AddComponent<Rigidbody>();
        // The scene has no ground, so gravity would pull the player down while the sequences run.
        playerBody->useGravity = false;
        playerCollider = &player->AddComponent<CapsuleCollider>();
        drive = &player->AddComponent<DriveVehicle>();
        drive->characterComponents.myRigidbody = playerBody;
        drive->characterComponents.myCollider = playerCollider;
        drive->audioSource = &player->AddComponent<AudioSource>();
        drive->carCameraControl = camera;
        auto& pose = player->AddComponent<TestRiderPose>();
        // Starts off; the bike test switches it on itself to see the get-out switch it off.
        pose.SetEnabled(false);
        switcher->bikeAnimation = &pose;
    }
    void BuildCar() {
        car = &Make("Car");
        car->transform().SetPosition({10, 0, 0});
        auto& body = car->AddComponent<Rigidbody>();
        body.useGravity = false;
        body.SetKinematic(true);
        controller = &car->AddComponent<CarController>();
        // Off until the player is seated, so finding it enabled after a get-in shows that the
        // handover did it.
        controller->SetEnabled(false);
        carParts = &car->AddComponent<CarComponents>();
        // A tilted handle: the player arrives tilted and must still end upright.
        carHandle = &Handle(*car, {9, 0, 0}, Quaternion::Euler(8, 90, 5));
        carParts->handleTrigger = &carHandle->gameObject();
        carParts->door = &Child(*car, "Door", {9.5, 0, 0}, Quaternion::identity).transform();
        // The seat faces 30 degrees and the handle 90, so a final heading of 90 can only have come
        // from the handle, not from the seat the player was parented to.
        carParts->sitPoint =
            &Child(*car, "Seat", {10, 0.5, 0}, Quaternion::Euler(0, 30, 0)).transform();
    }
    // The bike has neither a door nor a controller; its sequence needs only the handle and the
    // seat.
    void BuildBike() {
        bike = &Make("Bike");
        bike->transform().SetPosition({-10, 0, 0});
        bikeParts = &bike->AddComponent<BikeComponents>();
        bikeHandle = &Handle(*bike, {-9, 0, 0}, Quaternion::Euler(0, 270, 0));
        bikeParts->handleTrigger = &bikeHandle->gameObject();
        bikeParts->sitPoint =
            &Child(*bike, "BikeSeat", {-10, 0.8, 0}, Quaternion::Euler(0, 270, 0)).transform();
    }

    // The player touches the handle and stands in it for one physics step.
    void Touch(BoxCollider& handle) {
        // Entering raises the request and sets driving; staying starts the sequence, and only
        // while driving is set. Swapping the two calls would leave the first touch without a
        // sequence.
        drive->OnTriggerEnter(handle);
        drive->OnTriggerStay(handle);
    }
    // Frames until `done` holds, at most `limit` seconds of game time; false if it never held.
    bool RunUntil(const std::function<bool()>& done, double limit = 20) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last. The default limit is about 1000 frames.
        for (double t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            engine.Frame(kFrame);
        }
        return done();
    }
    void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) engine.Frame(kFrame);
    }
    bool InCarState(PlayerCarStatus status) {
        return RunUntil([&] { return drive->carStatus() == status; });
    }
    // Leaves the player seated with the control request already consumed. The function returns
    // void because ASSERT_TRUE requires it, and a failed assertion ends only this helper.
    void SeatInCar() {
        Touch(*carHandle);
        ASSERT_TRUE(drive->isGettingOnCar());
        ASSERT_TRUE(InCarState(PlayerCarStatus::Sit));
        engine.Frame(kFrame);  // the seat state's first frame takes the request
    }

    // The pointers below own nothing: they refer to objects in this engine's scene, and
    // playerGraph to its asset store, so they are valid only while that scene stays loaded.
    Engine engine;
    const AnimatorGraph* playerGraph = nullptr;
    GameControl* control = nullptr;
    GameObject* getInButton = nullptr;
    VehicleSwitchingManager* switcher = nullptr;
    CarCamera* camera = nullptr;
    GameObject* player = nullptr;
    Rigidbody* playerBody = nullptr;
    CapsuleCollider* playerCollider = nullptr;
    DriveVehicle* drive = nullptr;
    GameObject* car = nullptr;
    CarController* controller = nullptr;
    CarComponents* carParts = nullptr;
    BoxCollider* carHandle = nullptr;
    GameObject* bike = nullptr;
    BikeComponents* bikeParts = nullptr;
    BoxCollider* bikeHandle = nullptr;
};

TEST_F(DriveVehicleTest, TouchingAHandleAsksToGetInAndAimsTheCarCamera) {
    Touch(*carHandle);
    EXPECT_TRUE(control->driving);
    EXPECT_TRUE(GameControl::changeControlsToCar);
    // A get-in raises both vehicle requests whichever handle was touched. The sequence that runs
    // takes its own and leaves the other standing.
    EXPECT_TRUE(GameControl::changeControlsToBike);
    EXPECT_TRUE(controller->isEngineRunning());
    EXPECT_EQ(camera->target.get(), &car->transform());
    // The button is created active, so this shows that the touch hid it.
    EXPECT_FALSE(getInButton->activeSelf());
    EXPECT_EQ(drive->vehicle(), car);
}

TEST_F(DriveVehicleTest, WalkingIntoAHandleThroughPhysicsStartsTheGetIn) {
    // The small offset still overlaps the handle's trigger, so the engine itself delivers the
    // enter and stay callbacks that Touch otherwise stands in for.
    player->transform().SetPosition(carHandle->transform().position() + Vector3{0.2, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return drive->isGettingOnCar(); }, 1));
    EXPECT_TRUE(control->driving);
    EXPECT_EQ(drive->vehicle(), car);
    EXPECT_TRUE(InCarState(PlayerCarStatus::OpenDoor)) << "walked to the handle";
}

TEST_F(DriveVehicleTest, TouchingAHandleTwiceWithinTheLockKeepsDriving) {
    Touch(*carHandle);
    drive->OnTriggerExit(*carHandle);
    RunFor(1);
    // Cleared by hand so that the check below proves the second touch raised the request again,
    // one second into the three-second lock.
    GameControl::changeControlsToCar = false;
    Touch(*carHandle);
    EXPECT_TRUE(control->driving);
    EXPECT_TRUE(GameControl::changeControlsToCar);
    EXPECT_TRUE(drive->isGettingOnCar());
}

TEST_F(DriveVehicleTest, AGetOutRequestInsideTheLockKeepsDrivingButIsStillRequested) {
    Touch(*carHandle);
    // Two seconds is still inside the lock, so the get-out cannot clear driving, yet its one-shot
    // request is raised all the same.
    RunFor(2);
    control->GetOutVehicle();
    EXPECT_TRUE(control->driving);
    EXPECT_TRUE(GameControl::changeControlsToPlayer);
    EXPECT_TRUE(drive->isGettingOnCar()) << "the sequence goes on";
}

TEST_F(DriveVehicleTest, StandingInAHandleWithoutDrivingStartsNoSequence) {
    // Only stay and exit are sent, because an enter would set driving again and start the
    // sequence.
    control->driving = false;
    drive->OnTriggerStay(*carHandle);
    drive->OnTriggerExit(*carHandle);
    RunFor(1);
    EXPECT_FALSE(drive->isGettingOnCar());
    EXPECT_EQ(drive->carStatus(), PlayerCarStatus::Idle);
    EXPECT_EQ(player->transform().position(), (Vector3{0, 0, -20}));
    EXPECT_FALSE(getInButton->activeSelf()) << "leaving a handle hides the get-in button";
}

TEST_F(DriveVehicleTest, GettingIntoTheCarSeatsThePlayerAndHandsOverTheControls) {
    SeatInCar();
    Animator* animator = player->GetComponent<Animator>();
    // The animator receives the status as a number: 4 while seated in the car and 5 when getting
    // out.
    EXPECT_EQ(animator->GetFloat("CarStatus"), 4);
    EXPECT_TRUE(animator->GetBool("DriveCar"));
    EXPECT_TRUE(animator->IsInState("Drive Car"));
    EXPECT_EQ(switcher->playerControls, PlayerControls::carControls);
    EXPECT_FALSE(GameControl::changeControlsToCar);
    EXPECT_TRUE(GameControl::changeControlsToBike) << "the bike request waits for a bike";
    EXPECT_TRUE(controller->enabled());
    EXPECT_TRUE(playerBody->isKinematic);
    EXPECT_FALSE(playerCollider->enabled());
    EXPECT_EQ(player->transform().parent(), carParts->sitPoint.get());
    EXPECT_EQ(player->transform().position(), carParts->sitPoint->position());
    EXPECT_EQ(carParts->door->localRotation(), Quaternion::identity) << "the door is shut again";
}

// Simple mode obeys the F key and ignores a bare request; touch mode does the reverse. The five
// cases share one scene, so each must end with the player on foot and the lock run down.
TEST_F(DriveVehicleTest, TheSeatIsLeftOnlyAsTheControlModeSays) {
    struct Case {
        const char* name;
        ControlMode mode;
        bool holdF;
        bool getOutRequest;
        bool leaves;
    };
    const Case cases[] = {
        {"simple, no key", ControlMode::simple, false, false, false},
        {"simple, F held", ControlMode::simple, true, false, true},
        {"simple, a get-out request alone", ControlMode::simple, false, true, false},
        {"touch, F held", ControlMode::touch, true, false, false},
        {"touch, a get-out request", ControlMode::touch, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control->controlMode = c.mode;
        SeatInCar();
        RunFor(3);  // past the lock started by the get-in
        engine.input().SetKey("F", c.holdF);
        if (c.getOutRequest) control->GetOutVehicle();
        RunFor(0.5);
        // True on both sides or false on both: the seat is left exactly when the table says so.
        EXPECT_EQ(drive->carStatus() != PlayerCarStatus::Sit, c.leaves);
        // Back on foot for the next case.
        engine.input().SetKey("F", false);
        // In the cases that stayed seated, a request under touch mode, set on the next line, gets
        // the player out. F is released first, or the next simple-mode case would leave its seat
        // during setup.
        if (!c.leaves) control->GetOutVehicle();
        control->controlMode = ControlMode::touch;
        ASSERT_TRUE(RunUntil([&] { return !drive->isGettingOnCar(); }));
        // A get-out starts the lock again, so it has to expire before the next case can change
        // driving.
        RunFor(3);
    }
}

// No mode is set here, so the test also relies on simple being the manager's starting mode.
TEST_F(DriveVehicleTest, SimpleModeWaitsForTheSeatAnimationBeforeFLeaves) {
    Touch(*carHandle);
    ASSERT_TRUE(InCarState(PlayerCarStatus::Sit));
    engine.input().SetKey("F", true);
    RunFor(0.5);
    EXPECT_EQ(drive->carStatus(), PlayerCarStatus::Sit);
    RunFor(0.6);
    EXPECT_EQ(drive->carStatus(), PlayerCarStatus::OutCar);
    EXPECT_EQ(player->GetComponent<Animator>()->GetFloat("CarStatus"), 5);
}

// The handle is tilted by 8 and 5 degrees, so copying its rotation whole would leave the player
// leaning. Only the 90 degree heading may survive.
TEST_F(DriveVehicleTest, AGetOutLeavesThePlayerUprightOnFootWithItsHeading) {
    control->controlMode = ControlMode::touch;
    SeatInCar();
    RunFor(3);
    control->GetOutVehicle();
    ASSERT_TRUE(InCarState(PlayerCarStatus::CloseDoor));
    const double heading = 90;  // the handle's, where the get-out walks to
    ASSERT_TRUE(RunUntil([&] { return !drive->isGettingOnCar(); }));
    const Vector3 angles = player->transform().eulerAngles();
    EXPECT_NEAR(angles.x, 0, 1e-6);
    EXPECT_NEAR(angles.z, 0, 1e-6);
    EXPECT_NEAR(angles.y, heading, 1e-3);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_EQ(drive->carStatus(), PlayerCarStatus::Idle);
    EXPECT_EQ(switcher->playerControls, PlayerControls::tpsControls);
    EXPECT_FALSE(GameControl::changeControlsToPlayer);
    EXPECT_FALSE(playerBody->isKinematic);
    EXPECT_TRUE(playerCollider->enabled());
    EXPECT_FALSE(player->GetComponent<Animator>()->GetBool("DriveCar"));
    EXPECT_TRUE(switcher->tpsCanvas->activeSelf());
    EXPECT_FALSE(controller->enabled()) << "the parked car no longer takes the player's stick";
}

TEST_F(DriveVehicleTest, TheBikeIsMountedAndLeftThroughItsOwnStates) {
    control->controlMode = ControlMode::touch;
    Touch(*bikeHandle);
    ASSERT_TRUE(drive->isGettingOnBike());
    EXPECT_FALSE(drive->isGettingOnCar());
    ASSERT_TRUE(RunUntil([&] { return drive->bikeStatus() == PlayerBikeStatus::Sit; }));
    // As in SeatInCar, the request is consumed on the seat state's first frame, one frame after
    // the status appears.
    engine.Frame(kFrame);
    Animator* animator = player->GetComponent<Animator>();
    EXPECT_EQ(animator->GetFloat("BikeStatus"), 2);
    EXPECT_TRUE(animator->IsInState("Drive Bike"));
    EXPECT_EQ(switcher->playerControls, PlayerControls::bikeControls);
    EXPECT_FALSE(GameControl::changeControlsToBike);
    EXPECT_EQ(player->transform().position(), bikeParts->sitPoint->position());

    RunFor(3);
    EXPECT_EQ(drive->bikeStatus(), PlayerBikeStatus::Sit) << "touch mode stays seated";
    // Enabled by hand so that the later check cannot pass merely because the component was never
    // on.
    switcher->bikeAnimation->SetEnabled(true);
    control->GetOutVehicle();
    ASSERT_TRUE(RunUntil([&] { return drive->bikeStatus() == PlayerBikeStatus::GettingOff; }));
    engine.Frame(kFrame);
    EXPECT_EQ(switcher->playerControls, PlayerControls::tpsControls);
    EXPECT_FALSE(switcher->bikeAnimation->enabled());
    EXPECT_EQ(animator->GetFloat("BikeStatus"), 3);
    ASSERT_TRUE(RunUntil([&] { return !drive->isGettingOnBike(); }));
    EXPECT_EQ(drive->bikeStatus(), PlayerBikeStatus::Idle);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_NEAR(player->transform().eulerAngles().y, 270, 1e-3);
    EXPECT_FALSE(animator->GetBool("DriveBike"));
}

TEST_F(DriveVehicleTest, ComponentsStatusSwitchesThePlayersOwnParts) {
    drive->ComponentsStatus(false);
    EXPECT_TRUE(playerBody->isKinematic);
    EXPECT_FALSE(playerCollider->enabled());
    drive->ComponentsStatus(true);
    EXPECT_FALSE(playerBody->isKinematic);
    EXPECT_TRUE(playerCollider->enabled());
}

// Counterpart of the test above: there a free body becomes free again, while here a body that was
// kinematic before the ride has to stay so.
TEST_F(DriveVehicleTest, AWalkerOnAKinematicBodyStandsUpKinematicAgain) {
    // The character kit walks a kinematic capsule; a ride must not hand it to gravity.
    playerBody->SetKinematic(true);
    drive->ComponentsStatus(false);
    drive->ComponentsStatus(false);  // a second switch-off keeps what the body was before the ride
    drive->ComponentsStatus(true);
    EXPECT_TRUE(playerBody->isKinematic);
    EXPECT_TRUE(playerCollider->enabled());
}

}  // namespace
}  // namespace hl
