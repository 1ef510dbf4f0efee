// Vehicle switching in a gameplay scene built in code: the mode switch's transitions, the
// phone-call controls, and placing the chapter's vehicle after a respawn on the real-time clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/EnemySpawnManager.h"
#include "mission/PlayerRespawnManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/HudMarkerPackage.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

// Stands in for the rider-pose component: only its enable switch matters here.
class RiderPose final : public Component {
    HL_COMPONENT(RiderPose)
};
HL_REFLECT(RiderPose, Component) {}

using Mode = PlayerControls;

// Builds a complete on-foot switching set-up in which each mode has its own canvas and camera
// object, so a mode change can be read from which objects are active. Tests call Build, may adjust
// the manager, and then run one frame to start it before sending requests. The engine, trace and
// animator graphs last for the whole test, while everything Build creates belongs to the current
// scene.
class VehicleSwitchingTest : public ::testing::Test {
protected:
    // A quarter second is exact in binary, so summed frames carry no rounding error: 8 frames are
    // exactly 2 seconds.
    static constexpr double kFrame = 0.25;

    VehicleSwitchingTest() {
        engine.trace().AddSink(trace);
        engine.ResetScene("Gameplay");
        // The graphs are stored in the engine's assets, not in the scene, so they stay usable when
        // a test resets the scene between cases.
        onFootGraph = Graph("OnFoot");
        ridingGraph = Graph("Riding");
    }
    // The time scale is global state. Restoring it here keeps a changed scale from leaking into
    // the next test, even if a test ends early.
    ~VehicleSwitchingTest() override { Time::SetTimeScale(1); }

    const AnimatorGraph* Graph(const char* name) {
        AnimatorGraph graph;
        graph.name = name;
        graph.states.push_back({std::string(name) + "Idle", "", 1, true});
        // Returns the address of the stored graph, not of the local one; tests later compare
        // graphs by this pointer.
        return &engine.assets().AddAnimatorGraph(graph);
    }
    GameObject& Make(std::string name, bool active = true) {
        GameObject& object = engine.activeScene().CreateObject(std::move(name));
        object.SetActive(active);
        return object;
    }
    Animator& AnimatorWith(std::string name, const AnimatorGraph* graph) {
        auto& animator = Make(std::move(name)).AddComponent<Animator>();
        animator.SetGraph(graph);
        return animator;
    }

    // The whole switching set-up, on foot, started on the first frame.
    VehicleSwitchingManager& Build() {
        // The fixture's pointers are overwritten with objects of the current scene, so Build has
        // to be called again after every ResetScene before they are used.
        hud = &Make("HudMarkers").AddComponent<HudMarkerPackage>();
        vehicle = &Make("PlayerCar", false);
        body = &vehicle->AddComponent<Rigidbody>();
        body->useGravity = false;  // nothing to stand on: the placement is what these tests watch
        body->SetKinematic(true);
        auto& m = Make("VehicleSwitching").AddComponent<VehicleSwitchingManager>();
        m.vehicles = {vehicle};
        // Starting activity matches on-foot mode: the player, its canvas and its camera are
        // active, while the car and bike counterparts are inactive.
        m.tpsPlayer = &Make("Player");
        m.tpsCanvas = &Make("TpsCanvas");
        m.carCanvas = &Make("CarCanvas", false);
        m.bikeCanvas = &Make("BikeCanvas", false);
        m.tpsCamera = &Make("TpsCamera");
        m.carCameraRig = &Make("CarCameraRig", false);
        m.bikeCamera = &Make("BikeCamera", false);
        // Each camera sits on the object that is switched on and off, so the name of the camera's
        // object tells which view the HUD has been given.
        m.playerCamera = &m.tpsCamera->AddComponent<Camera>();
        m.carCamera = &m.carCameraRig->AddComponent<Camera>();
        m.MotorcycleCamera = &m.bikeCamera->AddComponent<Camera>();
        m.tpsPlayerAnimator = &m.tpsPlayer->AddComponent<Animator>();
        m.tpsPlayerAnimator->SetGraph(onFootGraph);
        // The two holders only supply graphs: the player's animator starts with the on-foot graph
        // and is expected to carry the riding graph while on the bike.
        m.tpsAnimator = &AnimatorWith("OnFootGraphHolder", onFootGraph);
        m.bikeAnimator = &AnimatorWith("RidingGraphHolder", ridingGraph);
        auto& pose = m.tpsPlayer->AddComponent<RiderPose>();
        // Switched off to match on-foot mode, so an enabled pose in a test shows that the bike
        // mode turned it on.
        pose.SetEnabled(false);
        m.bikeAnimation = &pose;
        for (int i = 0; i < 3; ++i)
            m.mobileControls.push_back(&Make("Control" + std::to_string(i)));
        manager = &m;
        return m;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }

    Engine engine;
    TraceRecorder trace;
    const AnimatorGraph* onFootGraph = nullptr;
    const AnimatorGraph* ridingGraph = nullptr;
    HudMarkerPackage* hud = nullptr;
    GameObject* vehicle = nullptr;
    Rigidbody* body = nullptr;
    VehicleSwitchingManager* manager = nullptr;
};

TEST_F(VehicleSwitchingTest, TheModeSwitchUndoesTheCurrentModeAndRecordsTheRequest) {
    // The requests are sent in order, and the remaining fields describe the state expected after
    // the last one.
    struct Case {
        const char* name;
        std::vector<Mode> requests;
        Mode mode;
        bool tpsCanvas, carCanvas, bikeCanvas, tpsCamera, carCameraRig, bikeCamera;
        std::string hudCamera;
        bool ridingGraph, riderPose;
    };
    // The last two cases are the surprising ones. After bike then on foot, the canvas and graph
    // return but the bike camera stays active until a separate call hands the view back. After car
    // then bike, the recorded mode is bikeControls, yet canvas, camera and graph are those of on
    // foot, because leaving the car ignores which mode was asked for.
    const Case cases[] = {
        {"on foot stays on foot",
         {Mode::tpsControls},
         Mode::tpsControls,
         true,
         false,
         false,
         true,
         false,
         false,
         "",
         false,
         false},
        {"into the car",
         {Mode::carControls},
         Mode::carControls,
         false,
         true,
         false,
         false,
         true,
         false,
         "CarCameraRig",
         false,
         false},
        {"car and back",
         {Mode::carControls, Mode::tpsControls},
         Mode::tpsControls,
         true,
         false,
         false,
         true,
         false,
         false,
         "TpsCamera",
         false,
         false},
        {"onto the bike",
         {Mode::bikeControls},
         Mode::bikeControls,
         false,
         false,
         true,
         false,
         false,
         true,
         "BikeCamera",
         true,
         true},
        {"bike and back keeps the bike camera",
         {Mode::bikeControls, Mode::tpsControls},
         Mode::tpsControls,
         true,
         false,
         false,
         false,
         false,
         true,
         "BikeCamera",
         false,
         false},
        {"any request from the car leaves it",
         {Mode::carControls, Mode::bikeControls},
         Mode::bikeControls,
         true,
         false,
         false,
         true,
         false,
         false,
         "TpsCamera",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new scene, so objects switched by the previous case cannot
        // affect this one.
        engine.ResetScene("Gameplay");
        VehicleSwitchingManager& m = Build();
        Frames(1);
        // Requests go through the static instance while the checks read m, so this also requires
        // the instance to be the manager just built, not one from an earlier case.
        for (Mode request : c.requests) VehicleSwitchingManager::instance->SwitchControls(request);
        EXPECT_EQ(m.playerControls, c.mode);
        EXPECT_EQ(m.tpsCanvas->activeSelf(), c.tpsCanvas);
        EXPECT_EQ(m.carCanvas->activeSelf(), c.carCanvas);
        EXPECT_EQ(m.bikeCanvas->activeSelf(), c.bikeCanvas);
        EXPECT_EQ(m.tpsCamera->activeSelf(), c.tpsCamera);
        EXPECT_EQ(m.carCameraRig->activeSelf(), c.carCameraRig);
        EXPECT_EQ(m.bikeCamera->activeSelf(), c.bikeCamera);
        // The HUD has no camera until a switch assigns one, so the pointer is tested before its
        // object's name is read.
        const Camera* camera = hud->playerCamera.get();
        EXPECT_EQ(camera ? camera->gameObject().name() : "", c.hudCamera);
        EXPECT_EQ(m.tpsPlayerAnimator->graph().get(), c.ridingGraph ? ridingGraph : onFootGraph);
        EXPECT_EQ(m.bikeAnimation->enabled(), c.riderPose);
    }
}

TEST_F(VehicleSwitchingTest, TheGetOffEventHandsTheViewBackToThePlayerCamera) {
    VehicleSwitchingManager& m = Build();
    Frames(1);
    m.SwitchControls(Mode::bikeControls);
    m.SwitchControls(Mode::tpsControls);
    // A precondition: without an active bike camera, the check that it is switched off would prove
    // nothing.
    ASSERT_TRUE(m.bikeCamera->activeSelf());
    ASSERT_TRUE(m.CallMethod("SwitchBikeCameraToPlayerCamera"));
    EXPECT_FALSE(m.bikeCamera->activeSelf());
    EXPECT_TRUE(m.tpsCamera->activeSelf());
    EXPECT_EQ(hud->playerCamera.get(), m.playerCamera.get());
}

TEST_F(VehicleSwitchingTest, OnFootToOnFootTouchesNothing) {
    VehicleSwitchingManager& m = Build();
    Frames(1);
    // Drops what the set-up and first frame recorded, so an empty trace means the request itself
    // caused no traced event.
    trace.events.clear();
    m.SwitchControls(Mode::tpsControls);
    EXPECT_TRUE(trace.events.empty());
}

TEST_F(VehicleSwitchingTest, PhoneCallControlsHideAndShowEveryControlAndRepeatHarmlessly) {
    VehicleSwitchingManager& m = Build();
    Frames(1);
    // Takes a fresh snapshot on each call, so one comparison covers all the controls.
    auto states = [&] {
        std::vector<bool> out;
        for (const auto& control : m.mobileControls) out.push_back(control->activeSelf());
        return out;
    };
    // The second pass starts from the state already reached, so a toggle would fail here. Note the
    // direction: ActivateMobileControls leaves the controls inactive, and DeactivateMobileControls
    // leaves them active.
    for (int i = 0; i < 2; ++i) {
        m.ActivateMobileControls();
        EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    }
    for (int i = 0; i < 2; ++i) {
        m.DeactivateMobileControls();
        EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
    }
}

TEST_F(VehicleSwitchingTest, AMissingObjectStopsTheStepWhereItIsNeeded) {
    VehicleSwitchingManager& m = Build();
    Frames(1);
    // The rig is needed midway: the player camera is switched off before it and the HUD is given
    // its camera after it, so the checks show exactly where the sequence stopped.
    m.carCameraRig = nullptr;
    trace.events.clear();
    m.ActivateCarCamera();
    EXPECT_FALSE(m.tpsCamera->activeSelf()) << "the step before the missing object is done";
    EXPECT_EQ(hud->playerCamera.get(), nullptr) << "the steps after it are not";
    // Has to stop the test on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(trace.events.empty());
    EXPECT_EQ(trace.events.back().kind, "warning");
}

TEST_F(VehicleSwitchingTest, StartActivatesOneOfTheVehicles) {
    VehicleSwitchingManager& m = Build();
    // Added between Build and the first frame, because the manager picks from its list when it
    // starts.
    m.vehicles.push_back(&Make("SecondCar", false));
    m.vehicles.push_back(&Make("ThirdCar", false));
    Frames(1);
    int active = 0;
    for (const auto& v : m.vehicles) active += v->activeSelf();
    // All three cars begin inactive, so the sum counts those the start activated. Which one is
    // chosen is left open.
    EXPECT_EQ(active, 1);
}

class VehicleRespawnTest : public VehicleSwitchingTest {
protected:
    // A respawn run in the second chapter, whose respawn point is `point` (null: an empty entry).
    void BuildRespawn(GameObject* point) {
        // These are static members, so they are set before the first frame, when the starting
        // components read them.
        EnemySpawnManager::isRespawn = true;
        EnemySpawnManager::currentChapter = 1;
        auto& respawn = Make("PlayerRespawn").AddComponent<PlayerRespawnManager>();
        // The list is indexed by chapter: chapter 1 uses the second entry, and the null first
        // entry means that reading the wrong index would not place the vehicle.
        respawn.vehicleRespawnPoint = {nullptr, point ? &point->transform() : nullptr};
        Build();
        // A spot away from the origin and from the respawn point, so a vehicle left alone and a
        // vehicle moved give clearly different positions.
        vehicle->transform().SetPosition({5, 0, 5});
    }
};

TEST_F(VehicleRespawnTest, AnEmptyEntryLeavesTheVehicleWhereItStandsAndStartsNoRoutine) {
    BuildRespawn(nullptr);
    Frames(1);
    EXPECT_EQ(vehicle->transform().position(), (Vector3{5, 0, 5}));
    EXPECT_TRUE(body->isKinematic);
    // A routine waiting to make the body kinematic again would show up as pending work.
    EXPECT_FALSE(engine.HasPendingWork());
}

TEST_F(VehicleRespawnTest, ThePlacedVehicleIsDynamicForTwoSecondsOfRealTimeThenKinematic) {
    // Normal, slowed and stopped game time must give the same result; at scale 0 a wait on scaled
    // time would never end.
    for (double scale : {1.0, 0.25, 0.0}) {
        SCOPED_TRACE(scale);
        engine.ResetScene("Gameplay");
        GameObject& point = Make("VehicleRespawnPoint");
        point.transform().SetPosition({40, 1, -3});
        point.transform().SetEulerAngles({0, 90, 0});
        BuildRespawn(&point);
        // Set before the first frame so that both the placement and the whole wait run under this
        // scale.
        Time::SetTimeScale(scale);
        Frames(1);
        EXPECT_EQ(vehicle->transform().position(), (Vector3{40, 1, -3}));
        EXPECT_EQ(vehicle->transform().rotation(), point.transform().rotation());
        EXPECT_FALSE(body->isKinematic);
        Frames(7);  // 1.75 s of real time after the placement
        EXPECT_FALSE(body->isKinematic);
        // Brings the time since placement to 2.25 seconds, past the two-second mark, so the check
        // does not depend on which frame handles the exact boundary.
        Frames(2);
        EXPECT_TRUE(body->isKinematic);
        // The next pass builds its scene at normal speed before applying its own scale.
        Time::SetTimeScale(1);
    }
}

}  // namespace
}  // namespace hl
