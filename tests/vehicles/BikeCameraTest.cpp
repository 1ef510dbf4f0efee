// The bike camera: views and their switch, the reset lock, field of view, dashboard, following
// with the line-of-sight pull-in against real colliders, the crash look, the keys, and the touch
// relays into the bike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Trace.h"
#include "platform/data/SceneFile.h"
#include "platform/kits/car/PoliceLight.h"
#include "platform/math/MathPrinters.h"
#include "platform/math/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/time/Clock.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/SceneFixtures.h"
#include "support/core/EngineTest.h"
#include "support/core/ScriptedSceneJob.h"
#include "vehicles/BikeAnimation.h"
#include "vehicles/BikeCamera.h"
#include "vehicles/BikeControl_MSK.h"

namespace hl {
namespace {

// Puts a bike at the origin with a rider, three viewpoints and a camera that has a full dashboard.
// Tests write the bike's state by hand, run frames and read what the camera made of it. The
// recorder collects trace events so that warnings can be checked.
class BikeCameraTest : public EngineTest {
protected:
    // One physics step per frame.
    static constexpr double kStep = Clock::kFixedDeltaTime;
    static constexpr double kMass = 500;

    BikeCameraTest() {
        bikeObject = &Create("Bike");
        body = &bikeObject->AddComponent<Rigidbody>();
        // Without gravity the bike stays where a test puts it, so height changes come from the
        // reset alone.
        body->useGravity = false;
        body->mass = kMass;
        // The controller's own steps are off: the test sets the state the camera reads.
        bike = &bikeObject->AddComponent<BikeControl_MSK>();
        bike->SetEnabled(false);
        rider = &Create("Rider", bikeObject);
        rider->transform().SetLocalPosition({0, 1, 0});
        bike->bikeSetting.bikerMan = rider;
        // Three distinct places, so a camera position tells which viewpoint is in use.
        const Vector3 spots[] = {{3, 2, 1}, {-3, 2, 1}, {0, 4, -4}};
        for (const Vector3& spot : spots) {
            GameObject& view = Create("View", bikeObject);
            view.transform().SetPosition(spot);
            // Turned a quarter from the bike's heading, which gives the gradual turn toward a
            // viewpoint something to cover.
            view.transform().SetRotation(Quaternion::Euler(0, 90, 0));
            bike->bikeSetting.cameraSwitchView.push_back(&view.transform());
        }

        GameObject& cameraObject = Create("BikeCamera");
        // Kept inactive until target, distances and dashboard are set, so the camera does not wake
        // half configured.
        cameraObject.SetActive(false);
        camera = &cameraObject.AddComponent<Camera>();
        follow = &cameraObject.AddComponent<BikeCamera>();
        follow->target = &bikeObject->transform();
        // With these values and an angle of 0 the camera settles level at (0, 1, −6) behind a bike
        // at the origin, the figure the following tests start from.
        follow->distance = 6;
        follow->height = 1;
        follow->Angle = 0;
        // The shortest smoothing there is, so positions can be compared after a few frames.
        follow->smooth = Mathf::MinSmoothTime;
        follow->BikeUI.tachometerNeedle = &Create("Needle").AddComponent<Image>();
        follow->BikeUI.barShiftGUI = &Create("BoostBar").AddComponent<Image>();
        follow->BikeUI.speedText = &Create("Speed").AddComponent<Text>();
        follow->BikeUI.GearText = &Create("Gear").AddComponent<Text>();
        cameraObject.SetActive(true);
        engine.trace().AddSink(recorder);
    }
    // The recorder is a member of this class and dies before the engine, which belongs to the
    // base. It has to be taken out here, or the engine would be left with a sink that no longer
    // exists.
    ~BikeCameraTest() override { engine.trace().RemoveSink(recorder); }

    void Step(int count = 1) { Frames(count, kStep); }
    // The key is held for one frame and let go in the next.
    void Press(const char* key) {
        // A press costs two frames, 0.04 s, which matters to tests that count time after it.
        engine.input().SetKey(key, true);
        Step();
        engine.input().SetKey(key, false);
        Step();
    }
    [[nodiscard]] Vector3 CameraPosition() const { return follow->transform().position(); }
    // Looks through everything recorded since the fixture was built, not just the latest frame.
    [[nodiscard]] bool Warned() const {
        for (const TraceEvent& e : recorder.events)
            if (e.kind == "warning") return true;
        return false;
    }

    GameObject* bikeObject = nullptr;
    Rigidbody* body = nullptr;
    BikeControl_MSK* bike = nullptr;
    GameObject* rider = nullptr;
    Camera* camera = nullptr;
    BikeCamera* follow = nullptr;
    TraceRecorder recorder;
};

// The fixture hands the camera nothing but its target; the viewpoints, rider, controller and body
// must all be found through it.
TEST_F(BikeCameraTest, TakesTheViewpointsAndTheRiderFromTheBikeAndCyclesThroughThem) {
    Step();
    EXPECT_EQ(follow->cameraSwitchView.size(), 3u);
    EXPECT_EQ(follow->BikerMan.get(), rider);
    EXPECT_EQ(follow->bikeScript.get(), bike);
    EXPECT_EQ(follow->myRigidbody.get(), body);

    // Value 0 is the following view and 1 to 3 are the viewpoints, so three viewpoints make a
    // cycle of four and the fourth switch is back at 0.
    std::vector<int> seen{follow->Switch};
    for (int i = 0; i < 4; ++i) {
        follow->CameraSwitch();
        seen.push_back(follow->Switch);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));

    // The key goes on from the 0 the cycle ended on.
    Press("C");
    EXPECT_EQ(follow->Switch, 1);
}

// Walks through a first reset, a refused one inside the lock and an accepted one after it. The
// bike is tilted again before the later ones, so a turn that did or did not happen can be seen.
TEST_F(BikeCameraTest, ASecondResetWithinTwoSecondsDoesNothing) {
    Step();
    const double lift = BikeCamera::kRestLift;
    auto height = [&] { return body->transform().position().y; };
    body->transform().SetRotation(Quaternion::Euler(0, 40, 60));
    Press("G");
    EXPECT_NEAR(height(), lift, 1e-6);
    EXPECT_EQ(body->transform().rotation(), Quaternion::Euler(0, 40, 0));

    // 1.9 s after the reset: refused, no lift and no turn.
    Step(93);
    // The two frames of the key press and the 93 after it make 95 × 0.02 = 1.9 s, just short of
    // the lock of 2 s.
    const double before = height();
    body->transform().SetRotation(Quaternion::Euler(0, 40, 60));
    follow->RestBike();
    Step();
    EXPECT_NEAR(height(), before, 1e-6);
    EXPECT_EQ(body->transform().rotation(), Quaternion::Euler(0, 40, 60));

    // Once the lock has run out the reset works again.
    Step(10);
    // Exactly 0: the countdown stops there and does not run on below it.
    EXPECT_EQ(follow->restTime, 0);
    const double again = height();
    // A fall, a sideways drift and a spin together, to show which of them a reset takes away.
    body->velocity = {1, -3, 0};
    body->angularVelocity = {0, 0, 2};
    follow->RestBike();
    EXPECT_DOUBLE_EQ(follow->restTime, 2);
    // The velocities are checked before any frame has run, since the reset changes them at once;
    // the lift and the turn are read after the next step.
    EXPECT_EQ(body->velocity, (Vector3{1, 0, 0})) << "no fall carried over, and it rides on";
    EXPECT_EQ(body->angularVelocity, Vector3::zero);
    body->velocity = Vector3::zero;
    Step();
    EXPECT_NEAR(height(), again + lift, 1e-6);
    EXPECT_EQ(body->transform().rotation(), Quaternion::Euler(0, 40, 0));
}

// The view widens by one degree per 10 of speed from 60: 150 gives 75. A speed of 400 would give
// 100 and is held at 90.
TEST_F(BikeCameraTest, FieldOfViewWidensWithSpeedBetweenSixtyAndNinety) {
    struct Case {
        float speed;
        double fov;
    };
    const Case cases[] = {{0, 60}, {150, 75}, {300, 90}, {400, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        bike->speed = c.speed;
        Step();
        EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-9);
    }
}

// The angle is rpm / 20 − 175: 3500 gives 0 and 700 gives −140. The last row would reach −185 and
// is held at the lower stop of −180.
TEST_F(BikeCameraTest, TheRevNeedleSweepsWithMotorSpeedWithinItsStops) {
    struct Case {
        float rpm;
        double angle;
    };
    // 5500 would be 100 and stops at 90; idle 700 is −140.
    const Case cases[] = {{5500, 90}, {700, -140}, {3500, 0}, {0, -175}, {-200, -180}};
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        EXPECT_NEAR(BikeCamera::NeedleAngle(c.rpm), c.angle, 1e-9);
        bike->motorRPM = c.rpm;
        Step();
        // The needle turns about the forward axis by the negated angle, so the sign differs from
        // what NeedleAngle returns.
        const Quaternion expected = Quaternion::AngleAxis(-c.angle, Vector3::forward);
        EXPECT_EQ(follow->BikeUI.tachometerNeedle->transform().rotation(), expected);
    }
}

// With manual gears the neutral flag decides: a rolling bike in neutral shows N, and one standing
// in third still shows 3. With automatic gears the speed decides: a speed of 1 still counts as
// stopped, while at 10 the gear shows, gear 0 as R.
TEST_F(BikeCameraTest, GearTextShowsNeutralReverseOrTheGearInItsColour) {
    struct Case {
        const char* what;
        bool automatic;
        int gear;
        bool neutral;
        float speed;
        const char* text;
        Color color;
    };
    const Case cases[] = {
        {"manual neutral", false, 0, true, 0, "N", Color::white},
        {"manual neutral rolling", false, 0, true, 30, "N", Color::white},
        {"manual reverse", false, 0, false, 5, "R", Color::red},
        {"manual third", false, 3, false, 0, "3", Color::green},
        {"automatic second, stopped", true, 2, false, 0, "N", Color::white},
        {"automatic second, moving", true, 2, false, 50, "2", Color::green},
        {"automatic gear 0, moving", true, 0, false, 10, "R", Color::red},
        {"automatic first at speed 1", true, 1, false, 1, "N", Color::white},
    };
    Text& label = *follow->BikeUI.GearText;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bike->bikeSetting.automaticGear = c.automatic;
        bike->currentGear = c.gear;
        bike->NeutralGear = c.neutral;
        bike->speed = c.speed;
        // Called directly, so the label is checked against this row's state without a frame in
        // between.
        follow->ShowBikeUI();
        EXPECT_EQ(label.text(), c.text);
        EXPECT_EQ(label.color, c.color);
    }
}

// The speed is cut, not rounded: 87.9 shows 87. The boost bar shrinks along x alone, a reserve of
// 40 out of 100 giving 0.4.
TEST_F(BikeCameraTest, SpeedIsShownAsAWholeNumberAndTheBoostBarScalesWithTheReserve) {
    bike->speed = 87.9f;
    bike->powerShift = 40;
    Step();
    EXPECT_EQ(follow->BikeUI.speedText->text(), "87");
    EXPECT_EQ(follow->BikeUI.barShiftGUI->transform().localScale(), (Vector3{0.4, 1, 1}));
    bike->speed = 0.4f;
    bike->powerShift = 100;
    Step();
    EXPECT_EQ(follow->BikeUI.speedText->text(), "0");
    EXPECT_EQ(follow->BikeUI.barShiftGUI->transform().localScale(), Vector3::one);
}

// Four cases around one geometry: the camera moves in just when a wall stands between look point
// and camera and its layer is in the mask. The blocked camera ends on the wall's near face, −3 +
// 0.1 = −2.9.
TEST_F(BikeCameraTest, AWallBetweenBikeAndCameraPullsTheCameraInFrontOfTheWall) {
    struct Case {
        const char* what;
        bool wall;
        int layer;
        double wallZ;
        double cameraZ;
    };
    // The bike faces +z from the origin; the look point is 1 m up and the camera 6 m behind it.
    // The wall is 0.2 m thick, so its near face is 0.1 m in front of its centre.
    const Case cases[] = {
        {"nothing in the way", false, 0, 0, -6},
        {"wall on a blocking layer", true, 9, -3, -2.9},
        {"wall on a layer the mask leaves out", true, 10, -3, -6},
        {"wall beyond the distance", true, 9, -8, -6},
    };
    // A mask with the single bit of layer 9, so a wall on layer 10 is seen through.
    follow->lineOfSightMask = 1 << 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* wall = nullptr;
        if (c.wall) {
            wall = &Create("Wall");
            wall->SetLayer(c.layer);
            // Centred at the height of the look point, so the level line from there to the camera
            // meets the middle of the wall.
            wall->transform().SetPosition({0, 1, c.wallZ});
            wall->AddComponent<BoxCollider>().size = {4, 4, 0.2};
        }
        Step(2);
        EXPECT_EQ(CameraPosition(), (Vector3{0, 1, c.cameraZ}));
        // Takes the wall out of the way, or the next case would still be blocked by it.
        if (wall) wall->SetActive(false);
    }
}

TEST_F(BikeCameraTest, FollowsBehindTheBikeAtItsPitchOnTheHeadingPlusTheAngle) {
    // The angle works twice: it is added to the bike's heading, 90 + 10 = 100, and it tips the
    // camera 10 degrees down.
    follow->Angle = 10;
    bikeObject->transform().SetPosition({4, 0, 2});
    bikeObject->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The shortest smoothing time still lags a little in the first frame.
    Step(5);
    const double yaw = 100 * Mathf::Deg2Rad;
    const double pitch = 10 * Mathf::Deg2Rad;
    // The viewing direction for that yaw and pitch, about (0.97, −0.17, −0.17). The y part is
    // negative because a positive pitch looks down.
    const Vector3 forward{std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                          std::cos(yaw) * std::cos(pitch)};
    EXPECT_LT(Vector3::Distance(follow->transform().forward(), forward), 1e-4);
    // The camera sits 6 back along its own view from the point 1 above the bike, so looking down
    // puts it higher, at about (−1.82, 2.04, 3.03).
    EXPECT_LT(Vector3::Distance(CameraPosition(), (Vector3{4, 1, 2}) - forward * 6), 1e-3);
}

TEST_F(BikeCameraTest, TheHeadingIsSmoothedTowardTheBikesOverTime) {
    // Long enough that the turn is spread over many frames.
    follow->smooth = 0.3;
    Step();
    bikeObject->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Step();
    const double first = follow->transform().eulerAngles().y;
    // After one frame the camera must have started turning but be far from done, which rules out
    // both a frozen heading and a jump.
    EXPECT_GT(first, 0.5);
    EXPECT_LT(first, 45);
    // 3 s, ten times the smoothing time, so what is left of the turn is below the tolerance.
    Step(150);
    EXPECT_NEAR(follow->transform().eulerAngles().y, 90, 0.01);
}

TEST_F(BikeCameraTest, ACrashedBikeIsWatchedFromWhereTheCameraIsOnTheRider) {
    Step();
    // A spot that following would not choose. If it survives the next frame, the camera has
    // stopped following.
    follow->transform().SetPosition({5, 3, -5});
    bike->crash = true;
    Step();
    EXPECT_EQ(CameraPosition(), (Vector3{5, 3, -5}));
    // The rider sits 1 above a bike at the origin, so its local position is also its place in the
    // world.
    const Vector3 toRider = (Vector3{0, 1, 0} - Vector3{5, 3, -5}).normalized();
    EXPECT_EQ(follow->transform().forward(), toRider);
}

TEST_F(BikeCameraTest, AViewpointPlacesTheCameraAndTurnsItTowardTheViewGradually) {
    Step();
    // Gives the turn a known start, exactly 90 degrees from the viewpoint.
    follow->transform().SetRotation(Quaternion::identity);
    follow->CameraSwitch();
    Step();
    // The position jumps to the viewpoint in a single frame, while the rotation takes its time.
    EXPECT_EQ(CameraPosition(), (Vector3{3, 2, 1}));
    // Each frame covers a tenth (5 × 0.02) of the remaining turn.
    const Quaternion view = Quaternion::Euler(0, 90, 0);
    // A tenth of 90 is 9, which leaves 81; the next frame takes 8.1 and leaves 72.9. The steps
    // shrink because the share is taken of what remains.
    EXPECT_NEAR(Quaternion::Angle(follow->transform().rotation(), view), 81, 1e-3);
    Step();
    EXPECT_NEAR(Quaternion::Angle(follow->transform().rotation(), view), 72.9, 1e-3);

    follow->CameraSwitch();
    Step();
    EXPECT_EQ(CameraPosition(), (Vector3{-3, 2, 1}));
}

// Goes through the by-name calls, so the methods must be registered under these names and accept
// numbers given as doubles. The values arrive on the bike with their signs unchanged.
TEST_F(BikeCameraTest, TouchButtonsSetTheBikesInputsByName) {
    Step();
    EXPECT_TRUE(follow->CallMethod("BikeAccelForward", 0.75));
    EXPECT_TRUE(follow->CallMethod("BikeAccelBack", -0.5));
    EXPECT_TRUE(follow->CallMethod("BikeSteer", -1.0));
    EXPECT_TRUE(follow->CallMethod("BikeHandBrake", true));
    EXPECT_TRUE(follow->CallMethod("BikeShift", true));
    EXPECT_FLOAT_EQ(bike->accelFwd, 0.75f);
    EXPECT_FLOAT_EQ(bike->accelBack, -0.5f);
    EXPECT_FLOAT_EQ(bike->steerAmount, -1);
    EXPECT_TRUE(bike->brake);
    EXPECT_TRUE(bike->shift);
    // Letting go passes false through the same methods, so the inputs follow the button and do not
    // latch.
    follow->BikeHandBrake(false);
    follow->BikeShift(false);
    EXPECT_FALSE(bike->brake);
    EXPECT_FALSE(bike->shift);
}

TEST_F(BikeCameraTest, EToggleThePoliceLightOfABikeThatHasOne) {
    // The key does nothing while the bike has no light: the value stays 0 and does not flip
    // unseen, or the first real press would switch the light off.
    Step();
    Press("E");
    EXPECT_EQ(follow->PLValue, 0);

    // Added after the camera has already run, so a lookup made once at the start would miss it.
    auto& light = bikeObject->AddComponent<PoliceLight>();
    Press("E");
    EXPECT_EQ(follow->PLValue, 1);
    EXPECT_TRUE(light.lightsOn());
    Press("E");
    EXPECT_EQ(follow->PLValue, 0);
    EXPECT_FALSE(light.lightsOn());
}

TEST_F(BikeCameraTest, RReloadsTheCurrentScene) {
    // A copy of the name, because the scene it comes from is replaced during the test.
    const std::string current = engine.activeScene().name();
    std::vector<std::string> requested;
    // Stands in for the scene loader: it notes which name was asked for and hands back a job that
    // finishes in one step with a single marker object.
    engine.SetSceneSource([&](std::string_view name) -> std::unique_ptr<SceneLoadJob> {
        requested.emplace_back(name);
        return std::make_unique<ScriptedSceneJob>(std::string(name), 1,
                                                  [](Scene& s) { s.CreateObject("Reloaded"); });
    });
    // A Ref turns null once its object is destroyed, so it can be asked after the reload. The
    // plain pointer `follow` must not be used from then on.
    Ref<GameObject> oldCamera = &follow->gameObject();
    Step();
    Press("R");
    // Loading ends some frames after the key, so this waits for the marker, with a limit that
    // keeps a failed reload from hanging the test.
    for (int i = 0; i < 10 && !GameObject::Find("Reloaded"); ++i) Step();
    // One entry with the old name: the key press asked for the current scene, and asked once.
    EXPECT_EQ(requested, (std::vector<std::string>{current}));
    EXPECT_NE(GameObject::Find("Reloaded"), nullptr);
    EXPECT_EQ(oldCamera.get(), nullptr);
}

TEST_F(BikeCameraTest, ATargetWithoutABikeControllerIsFollowedButGetsNoInputAndAWarning) {
    GameObject& crate = Create("Crate");
    crate.transform().SetPosition({0, 0, 10});
    follow->target = &crate.transform();
    // Drops the link to the old bike, which would otherwise still take the input.
    follow->bikeScript = nullptr;
    Step();
    follow->BikeAccelForward(1);
    EXPECT_TRUE(Warned());
    // Following needs nothing but a transform: 6 behind and 1 above a crate at z = 10 is (0, 1,
    // 4).
    EXPECT_EQ(CameraPosition(), (Vector3{0, 1, 4}));
}

// A whole ridden bike on wheel physics: the touch throttle goes in through the camera, and the
// dashboard, the field of view and the rider's animation show the ride that follows.
class RiddenBikeTest : public EngineTest {
protected:
    static constexpr double kStep = Clock::kFixedDeltaTime;

    // Assembles the ground, the bike with two axles, the rider and the camera. Bike, rider and
    // camera are built inactive and switched on at the end, so they wake fully connected.
    RiddenBikeTest() {
        GameObject& ground = Create("Ground");
        // The box is 1 thick, so its top lies at height 0. It reaches from z = −50 to 450, room
        // enough for the ride along +z.
        ground.transform().SetPosition({0, -0.5, 200});
        ground.AddComponent<BoxCollider>().size = {30, 1, 500};
        ground.SetTag("street");

        GameObject& bikeObject = Create("Bike");
        bikeObject.SetActive(false);
        // With the hubs 0.3 and the underside of the body 0.2 below this origin, they start 0.4
        // and 0.5 above the ground.
        bikeObject.transform().SetPosition({0, 0.7, 0});
        bikeObject.AddComponent<BoxCollider>().size = {0.4, 0.4, 1.6};
        bikeObject.AddComponent<Rigidbody>().mass = 250;
        bike = &bikeObject.AddComponent<BikeControl_MSK>();
        // In touch mode the throttle comes from the camera's relay methods, which is the path
        // these tests are after.
        bike->controlMode = ControlMode_MSK::touch;
        bike->activeControl = true;
        GameObject& body = Create("MainBody", &bikeObject);
        bike->bikeSetting.MainBody = &body.transform();
        bike->bikeSetting.bikeSteer = &Create("Handlebar", &bikeObject).transform();
        ConnectWheel& w = bike->bikeWheels.wheels;
        w.AxleFront = &Axle(bikeObject, "AxleFront", 0.7);
        w.AxleBack = &Axle(bikeObject, "AxleBack", -0.7);
        w.wheelFront = &Create("FrontWheel", &w.AxleFront->gameObject()).transform();
        w.wheelBack = &Create("BackWheel", &w.AxleBack->gameObject()).transform();

        AnimationClip clip;
        clip.name = "RideClip";
        clip.length = 1;
        clip.loop = true;
        engine.assets().AddAnimationClip(clip);
        AnimatorGraph graph;
        graph.name = "Ride";
        graph.states = {{"Ride", "RideClip", 1, {}}};
        rider = &Create("Rider");
        rider->SetActive(false);
        rider->transform().SetPosition({0, 1.2, 0});
        animator = &rider->AddComponent<Animator>();
        animator->SetGraph(&engine.assets().AddAnimatorGraph(graph));
        auto& pose = rider->AddComponent<BikeAnimation>();
        pose.myBike = &bikeObject;
        pose.player = rider;
        bike->bikeSetting.bikerMan = rider;

        GameObject& cameraObject = Create("BikeCamera");
        cameraObject.SetActive(false);
        camera = &cameraObject.AddComponent<Camera>();
        follow = &cameraObject.AddComponent<BikeCamera>();
        follow->target = &bikeObject.transform();
        // Just the two labels are connected; the needle and the boost bar stay empty here.
        follow->BikeUI.speedText = &Create("Speed").AddComponent<Text>();
        follow->BikeUI.GearText = &Create("Gear").AddComponent<Text>();

        // The bike goes first, so the rider and the camera wake up to a bike that is already
        // running.
        bikeObject.SetActive(true);
        rider->SetActive(true);
        cameraObject.SetActive(true);
    }

    // The hubs sit 0.3 below the bike's origin; `z` puts one ahead of it and one behind, 1.4
    // apart.
    Transform& Axle(GameObject& bikeObject, const char* name, double z) {
        GameObject& axle = Create(name, &bikeObject);
        axle.transform().SetLocalPosition({0, -0.3, z});
        return axle.transform();
    }

    BikeControl_MSK* bike = nullptr;
    GameObject* rider = nullptr;
    Animator* animator = nullptr;
    Camera* camera = nullptr;
    BikeCamera* follow = nullptr;
};

TEST_F(RiddenBikeTest, TheTouchThrottleRidesTheBikeAndTheDashboardAndRiderFollow) {
    // Half a second for the bike to settle on its wheels before the standing dashboard is read.
    Frames(25, kStep);
    EXPECT_EQ(follow->BikeUI.GearText->text(), "N");
    EXPECT_NEAR(camera->fieldOfView, 60, 1);

    follow->BikeAccelForward(1);
    // Four seconds of full throttle, which is held because nothing resets the relayed value.
    Frames(200, kStep);
    ASSERT_GT(bike->speed, 3) << "the bike should be under way";
    // The label must match the live speed cut to a whole number, so the test needs no fixed speed
    // from the physics.
    EXPECT_EQ(follow->BikeUI.speedText->text(),
              std::to_string(static_cast<long long>(std::trunc(bike->speed))));
    EXPECT_EQ(follow->BikeUI.GearText->text(), std::to_string(bike->currentGear));
    EXPECT_EQ(follow->BikeUI.GearText->color, Color::green);
    // The same rule as in the camera tests, 60 plus a tenth of the speed, now fed by a bike that
    // really rides.
    EXPECT_NEAR(camera->fieldOfView, bike->speed / 10 + 60, 1e-3);
    EXPECT_NEAR(animator->GetFloat("speed"), bike->speed, 1e-3);
    EXPECT_EQ(rider->parent(), &bike->bikeSetting.MainBody->gameObject());
    // Behind the bike, which rides along +z.
    EXPECT_LT(follow->transform().position().z, bike->transform().position().z);
}

// Measures the resting height first, resets a knocked bike and then watches three things: how high
// it goes, whether it ends up standing on both wheels, and whether it can still ride.
TEST_F(RiddenBikeTest, TheResetKeyLiftsAndRightsTheBikeSoItRidesOn) {
    Frames(50, kStep);
    const double restHeight = bike->transform().position().y;
    // Knocked nose-up with a spin, as after a jump gone wrong.
    const Quaternion knocked = Quaternion::Euler(-35, 20, 0);
    // The transform and the rigid body both get the knocked rotation, so they agree when the next
    // physics step runs.
    bike->transform().SetRotation(knocked);
    bike->myRigidbody->MoveRotation(knocked);
    // Held for a single frame, so one reset is asked for.
    engine.input().SetKey("G", true);
    Frames(1, kStep);
    engine.input().SetKey("G", false);
    double highest = 0;
    // Three seconds, watched frame by frame, because the peak of the lift would be missed by
    // looking at the end alone.
    for (int i = 0; i < 150; ++i) {
        Frames(1, kStep);
        highest = std::max(highest, bike->transform().position().y);
    }
    EXPECT_LT(highest, restHeight + 1.5) << "a lift, not a launch";
    EXPECT_TRUE(bike->wheels.at(0).collider->isGrounded());
    EXPECT_TRUE(bike->wheels.at(1).collider->isGrounded());
    // The nose-up 35 degrees are gone and the heading of 20 is kept, within the 2 degrees that
    // wheel physics may add.
    EXPECT_NEAR(Quaternion::Angle(bike->transform().rotation(), Quaternion::Euler(0, 20, 0)), 0, 2)
        << "upright on its heading";
    EXPECT_NEAR(bike->transform().position().y, restHeight, 0.05);

    // Standing upright is not enough: a bike left with its wheels stuck would pass the checks
    // above and fail here.
    follow->BikeAccelForward(1);
    Frames(200, kStep);
    EXPECT_GT(bike->speed, 3) << "it rides on";
}

TEST_F(RiddenBikeTest, ABikeThatLandedOnItsBodyGetsBackOnItsWheels) {
    Frames(50, kStep);
    // Taken after a second of settling, so the recovered bike is compared with its own resting
    // height and not with a computed one.
    const double restHeight = bike->transform().position().y;
    // Resting on the underside of its body, which leaves the hubs 0.1 m under the ground.
    bike->transform().SetPosition({0, 0.2, bike->transform().position().z});
    // Two seconds without any reset or throttle: the wheels alone have to raise the bike again.
    Frames(100, kStep);
    EXPECT_TRUE(bike->wheels.at(0).collider->isGrounded());
    EXPECT_TRUE(bike->wheels.at(1).collider->isGrounded());
    EXPECT_NEAR(bike->transform().position().y, restHeight, 0.05);
}

// The scene configures the camera, the rider pose and the police light by their field names.
const char* const kRiderScene = R"({
  "objects": [
    {"name": "Bike", "components": [{"type": "Rigidbody"}, {"type": "BikeControl_MSK",
       "fields": {"bikeSetting": {"bikerMan": "Bike/Rider", "cameraSwitchView": ["Bike/Front"],
                                  "MainBody": "Bike/Body"}}},
       {"type": "PoliceLight", "fields": {"redLight": "Bike/Red", "blueLight": "Bike/Blue",
                                          "siren": "Bike/Red", "flashInterval": 0.5}}],
     "children": [
       {"name": "Body"}, {"name": "Front"}, {"name": "Grip"}, {"name": "Peg"},
       {"name": "Red", "components": [{"type": "AudioSource"}]}, {"name": "Blue"},
       {"name": "Rider", "components": [{"type": "Animator"}, {"type": "BikeAnimation",
          "fields": {"ikActive": true, "myBike": "Bike", "player": "Bike/Rider",
                     "IKPoints": {"rightHand": "Bike/Grip", "leftFoot": "Bike/Peg"}}}]}
     ]},
    {"name": "BikeCamera", "components": [{"type": "Camera"}, {"type": "BikeCamera",
       "fields": {"target": "Bike", "smooth": 0.2, "distance": 7, "height": 2, "Angle": 12,
                  "lineOfSightMask": 512,
                  "BikeUI": {"tachometerNeedle": "Hud/Needle", "barShiftGUI": "Hud/Bar",
                             "speedText": "Hud/Speed", "GearText": "Hud/Gear"}}}]},
    {"name": "Hud", "children": [
      {"name": "Needle", "components": [{"type": "Image"}]},
      {"name": "Bar", "components": [{"type": "Image"}]},
      {"name": "Speed", "components": [{"type": "Text"}]},
      {"name": "Gear", "components": [{"type": "Text"}]}]}
  ]
})";

// Loads a scene text through the real file path and compares the fields with it. What the
// components find on their own is checked in two parts: the pose's links right after loading, the
// camera's links and the seating after one frame.
TEST(BikeRiderSceneTest, TheCameraRiderPoseAndPoliceLightLoadFromASceneFile) {
    test::SceneScratch content;
    content.AddScene("Ride", kRiderScene);
    // Declared after the scratch content, so the engine is destroyed first and the files outlast
    // it.
    Engine engine({.scenes = ContentScenes(content.path())});
    engine.LoadScene("Ride");
    GameObject* bikeObject = GameObject::Find("Bike");
    GameObject* cameraObject = GameObject::Find("BikeCamera");
    // Asserts, not expectations, because the lines below follow these pointers.
    ASSERT_NE(bikeObject, nullptr);
    ASSERT_NE(cameraObject, nullptr);
    auto* cam = cameraObject->GetComponent<BikeCamera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->target.get(), &bikeObject->transform());
    EXPECT_DOUBLE_EQ(cam->smooth, 0.2);
    EXPECT_DOUBLE_EQ(cam->distance, 7);
    EXPECT_DOUBLE_EQ(cam->height, 2);
    EXPECT_DOUBLE_EQ(cam->Angle, 12);
    // 512 is the bit of layer 9, so the mask is stored as a plain number.
    EXPECT_EQ(cam->lineOfSightMask, 512);
    EXPECT_TRUE(cam->BikeUI.tachometerNeedle);
    EXPECT_TRUE(cam->BikeUI.barShiftGUI);
    EXPECT_TRUE(cam->BikeUI.speedText);
    EXPECT_TRUE(cam->BikeUI.GearText);

    // Looked up before the frame runs, while the rider is still a child of the bike; seating then
    // moves it under the body model.
    GameObject* rider = bikeObject->FindChild("Rider");
    auto* pose = rider->GetComponent<BikeAnimation>();
    ASSERT_NE(pose, nullptr);
    EXPECT_TRUE(pose->ikActive);
    EXPECT_EQ(pose->IKPoints.rightHand.get(), &bikeObject->FindChild("Grip")->transform());
    EXPECT_EQ(pose->IKPoints.leftFoot.get(), &bikeObject->FindChild("Peg")->transform());
    // The scene names no point for this hand, so the reference stays empty and the limb would keep
    // its goal.
    EXPECT_FALSE(pose->IKPoints.leftHand);
    EXPECT_EQ(pose->BikeScript.get(), bikeObject->GetComponent<BikeControl_MSK>());
    EXPECT_EQ(pose->animator.get(), rider->GetComponent<Animator>());

    auto* light = bikeObject->GetComponent<PoliceLight>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->redLight.get(), bikeObject->FindChild("Red"));
    EXPECT_EQ(light->blueLight.get(), bikeObject->FindChild("Blue"));
    EXPECT_TRUE(light->siren);
    EXPECT_DOUBLE_EQ(light->flashInterval, 0.5);

    // The camera's rider and viewpoints and the rider's seat are checked after this frame, not
    // straight after loading.
    engine.Frame(0.02);
    EXPECT_EQ(cam->BikerMan.get(), rider);
    ASSERT_EQ(cam->cameraSwitchView.size(), 1u);
    EXPECT_EQ(cam->cameraSwitchView[0].get(), &bikeObject->FindChild("Front")->transform());
    EXPECT_EQ(rider->parent(), bikeObject->FindChild("Body"));
}

}  // namespace
}  // namespace hl
