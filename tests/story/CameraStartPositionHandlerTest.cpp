// The mission-start fly-in: it moves on physics steps (frames of one step each here), covering
// 1.5 × step time of the remaining way per step while looking at the target, stops within 0.5 of
// the end point, hands over to the follow camera and the controls, and sets the heading 0.25 s
// of real time later.
#include <gtest/gtest.h>

#include <cmath>

#include "mission/MissionFixture.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "story/CameraStartPositionHandler.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl::test {
namespace {

constexpr double kStep = 0.02;              // one physics step per frame
// With 0.02 s steps the share is 1 - 0.03 = 0.97, so 10 units shrink to 9.7 and then to 9.409.
constexpr double kShare = 1 - kStep * 1.5;  // of the remaining way left after each step
constexpr double kStartDistance = 10;
// 10 × 0.97^k drops below 0.5 after 99 steps; the 100th step sees it and ends the fly-in.
constexpr int kStepsToArrive = 100;

// Runs the fly-in component on a camera object that starts inactive. The constructor fills in its
// points, its look target and the parts it hands over to; a test may still change them before it
// activates flyer, which is when the flight begins. Steps then moves it one physics step per
// frame. The follow camera and the input start disabled, so the hand-over shows as a change.
class FlyInTest : public MissionTest {
protected:
    FlyInTest() {
        auto& switcher = Create("VehicleSwitching").AddComponent<VehicleSwitchingManager>();
        switcher.vehicles = {&CreateInactive("PlayerCar")};
        switcher.tpsCanvas = &tpsCanvas;

        start.SetPosition({0, 5, -kStartDistance});
        end.SetPosition({0, 5, 0});
        // Off the flight line, so the direction to it changes as the camera moves.
        lookTarget.SetPosition({3, 0, 4});
        body.SetLocalEulerAngles({0, 135, 0});

        GameObject& cameraObject = Create("TpsCamera");
        follow = &cameraObject.AddComponent<FollowCamera>();
        follow->target = &body;
        follow->SetEnabled(false);
        input = &Create("PlayerInput").AddComponent<PlayerWeaponInput>();
        input->followCamera = follow;
        input->SetEnabled(false);

        handler = &flyer.AddComponent<CameraStartPositionHandler>();
        handler->target = &lookTarget;
        handler->startpointPos = &start;
        handler->endpointPos = &end;
        handler->_thirdPersonTransform = &body;
        handler->_playerInput = input;
        handler->_followCamera = follow;
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kStep);
    }
    [[nodiscard]] Vector3 position() const { return flyer.transform().position(); }
    // All parts must agree: follow camera and input on, the component itself off with its flag
    // cleared, and the touch controls shown.
    [[nodiscard]] bool HandedOver() const {
        return follow->enabled() && input->enabled() && !handler->enabled() &&
               !handler->startPositioning && tpsCanvas.activeSelf();
    }

    // These initializers run after the MissionTest base is built and before the constructor body,
    // so Create is ready for them and the body can use them all.
    GameObject& tpsCanvas = Create("TpsCanvas");
    Transform& start = Create("StartPoint").transform();
    Transform& end = Create("EndPoint").transform();
    Transform& lookTarget = Create("LookTarget").transform();
    Transform& body = Create("PlayerBody").transform();
    GameObject& flyer = CreateInactive("StartCamera");
    FollowCamera* follow = nullptr;
    PlayerWeaponInput* input = nullptr;
    CameraStartPositionHandler* handler = nullptr;
};

TEST_F(FlyInTest, RegistersAndStartsAtTheStartPointWithTheTouchControlsOff) {
    flyer.SetActive(true);
    EXPECT_EQ(CameraStartPositionHandler::instance.get(), handler);
    engine.Frame(kStep / 2);  // Start, and no physics step yet
    EXPECT_EQ(position(), start.position());
    EXPECT_FALSE(tpsCanvas.activeSelf());
}

TEST_F(FlyInTest, EachStepLooksAtTheTargetThenCoversItsShareOfTheRemainingWay) {
    flyer.SetActive(true);
    Steps(1);
    const Vector3 first = position();
    EXPECT_EQ(first, (Vector3{0, 5, -kStartDistance * kShare}));
    EXPECT_EQ(flyer.transform().forward(), (lookTarget.position() - start.position()).normalized())
        << "turned from where it stood before the move";
    Steps(1);
    EXPECT_EQ(position(), (Vector3{0, 5, -kStartDistance * kShare * kShare}));
    EXPECT_EQ(flyer.transform().forward(), (lookTarget.position() - first).normalized());
}

TEST_F(FlyInTest, StopsWithinHalfAUnitWithoutReachingTheEndAndHandsOver) {
    flyer.SetActive(true);
    // After 99 steps about 0.490 units are left, already under 0.5, but the distance is checked
    // before a step moves, so only the next step notices.
    Steps(kStepsToArrive - 1);
    EXPECT_TRUE(handler->startPositioning);
    EXPECT_FALSE(follow->enabled());
    EXPECT_FALSE(tpsCanvas.activeSelf());
    Steps(1);
    EXPECT_TRUE(HandedOver());
    const Vector3 stopped = position();
    // The power is 99 and not 100, since the arriving step ends the flight without moving.
    EXPECT_NEAR(Vector3::Distance(stopped, end.position()),
                kStartDistance * std::pow(kShare, kStepsToArrive - 1), 1e-9);
    Steps(10);
    EXPECT_EQ(position(), stopped) << "the component's stepping is off";
}

TEST_F(FlyInTest, TheHeadingIsSetAQuarterSecondOfRealTimeAfterArrival) {
    // A quarter unit is inside the 0.5 limit, so the first step arrives and the wait for the
    // heading starts right away.
    start.SetPosition({0, 5, -0.25});
    flyer.SetActive(true);
    Steps(1);
    ASSERT_TRUE(HandedOver());
    follow->SetEnabled(false);  // so only the heading routine places it
    Time::SetTimeScale(0);
    // One frame short of the delay, so the heading must still be untouched; the two frames run
    // afterwards carry it past the due time.
    RunFor(0.25 - kFrame);
    EXPECT_EQ(follow->horizontalAngle, 0);
    const Vector3 cameraBefore = follow->transform().position();
    RunFor(2 * kFrame);
    EXPECT_NEAR(follow->horizontalAngle, 135, 1e-9) << "the body's yaw, while paused";
    EXPECT_EQ(follow->verticalAngle, 0);
    EXPECT_NE(follow->transform().position(), cameraBefore) << "repositioned at once";
}

TEST_F(FlyInTest, AStartCloserThanHalfAUnitEndsOnTheFirstStepWithoutTurning) {
    start.SetPosition({0, 5, -0.4});
    flyer.SetActive(true);
    Steps(1);
    EXPECT_TRUE(HandedOver());
    EXPECT_EQ(position(), start.position());
    // The distance check comes before the turn as well as before the move, so arriving on the
    // first step leaves the rotation as it was.
    EXPECT_EQ(flyer.transform().rotation(), Quaternion::identity);
}

TEST_F(FlyInTest, PausingStopsTheFlyIn) {
    flyer.SetActive(true);
    Steps(5);
    const Vector3 paused = position();
    Time::SetTimeScale(0);
    // Two hundred frames would be enough for the whole flight, but with the time scale at 0 they
    // hold no physics step.
    Steps(200);
    EXPECT_EQ(position(), paused);
    EXPECT_TRUE(handler->startPositioning);
    Time::SetTimeScale(1);
    Steps(1);
    EXPECT_NE(position(), paused);
}

TEST_F(FlyInTest, SetCameraRotationTurnsTheFollowCameraToTheBodysHeading) {
    flyer.SetActive(true);
    Steps(1);
    body.SetLocalEulerAngles({0, 200, 0});
    follow->verticalAngle = 25;
    handler->SetCameraRotation();
    // This wait holds some 13 physics steps, far from the 100 the flight needs, so the flight is
    // still under way afterwards.
    RunFor(0.25 + kFrame);
    EXPECT_NEAR(follow->horizontalAngle, 200, 1e-9);
    EXPECT_EQ(follow->verticalAngle, 0);
    EXPECT_TRUE(handler->startPositioning) << "the fly-in itself goes on";
}

TEST_F(FlyInTest, WithoutAnEndPointItWarnsAndHandsOverAtOnce) {
    // With no point to measure to, the first step counts as the arrival.
    handler->endpointPos = nullptr;
    flyer.SetActive(true);
    Steps(1);
    EXPECT_TRUE(HandedOver());
    EXPECT_GE(Warnings(), 1);
}

}  // namespace
}  // namespace hl::test
