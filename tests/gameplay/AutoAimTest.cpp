// Auto-aim: an enemy entering the sphere turns the player and takes the aim at once; a quarter
// second of real time later the camera takes the aiming reference's angles, the zoom toggles and
// the component (with its volume) is off. The trigger callbacks are called with colliders made
// here, as the physics layer would deliver them.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/AutoAim.h"
#include "mission/MissionFixture.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace hl::test {
namespace {

// Checks what an enemy's entry sets off, in two stages. The motor's turn and aim targets change
// inside the OnTriggerEnter call; the camera angles, the zoom and the switching off follow after a
// wait, so the tests step time to just before and just after a quarter second. The fixture wires
// one player with camera, motor, weapon input and trigger volume, and leaves the aim component
// off, so a test that uses it switches it on first. One test moves real bodies instead and lets
// the physics deliver the entry.
constexpr double kFov = 60;
constexpr double kZoomFov = 40;

// The player is created inactive and activated only after its components have been added and their
// references set, so nothing starts half wired.
class AutoAimTest : public MissionTest {
protected:
    AutoAimTest() {
        GameObject& cameraObject = Create("TpsCamera");
        view = &cameraObject.AddComponent<Camera>();
        view->fieldOfView = kFov;
        follow = &cameraObject.AddComponent<FollowCamera>();
        follow->target = &player.transform();
        follow->distance = 2;
        // Off, so only the aim routine places it and the test sees when.
        follow->SetEnabled(false);

        motor = &player.AddComponent<CharacterMotor>();
        input = &player.AddComponent<PlayerWeaponInput>();
        input->camera = view;
        input->aimZoomFov = kZoomFov;
        input->followCamera = follow;
        volume = &player.AddComponent<SphereCollider>();
        volume->isTrigger = true;
        volume->SetEnabled(false);  // as the scene leaves it while the auto-aim is off

        aim = &player.AddComponent<AutoAim>();
        aim->_followCamera = follow;
        aim->_playerInput = input;
        // The component is handed itself here, and the tests expect it to be switched off when the
        // routine ends.
        aim->_autoAim = aim;
        aim->_thirdPersonTransform = &reference;
        aim->sphereCollider = volume;
        aim->SetEnabled(false);  // until a checkpoint switches it on
        player.SetActive(true);
        // Two different angles, so a swap would show: the 10 must arrive as the camera's vertical
        // angle and the 30 as its horizontal one.
        reference.transform().SetLocalEulerAngles({10, 30, 0});
    }

    // A body entering the sphere, as the physics layer reports it.
    Collider& Body(const std::string& tag, Vector3 position) {
        // The tag decides whether the entry counts, and the position is what the tests expect back
        // as the turn and aim target.
        GameObject& object = Create(tag + "Body", nullptr, position);
        object.SetTag(tag);
        return object.AddComponent<SphereCollider>();
    }

    // Members are initialised in the order they are declared, and the reference object below takes
    // the player as its parent, so the player must stay first.
    GameObject& player = CreateInactive("Player");
    GameObject& reference = Create("AimReference", &player);
    Camera* view = nullptr;
    FollowCamera* follow = nullptr;
    CharacterMotor* motor = nullptr;
    PlayerWeaponInput* input = nullptr;
    SphereCollider* volume = nullptr;
    AutoAim* aim = nullptr;
};

// The volume has its own enabled flag, which the fixture sets to off. The test changes only the
// component's switch and expects the volume to go along both ways.
TEST_F(AutoAimTest, TheVolumeFollowsTheComponentsSwitch) {
    EXPECT_FALSE(volume->enabled());
    aim->SetEnabled(true);
    EXPECT_TRUE(volume->enabled());
    aim->SetEnabled(false);
    EXPECT_FALSE(volume->enabled());
}

TEST_F(AutoAimTest, AnEnemyIsFacedAndAimedAtOnEntryAndTheCameraSwingsAQuarterSecondLater) {
    aim->SetEnabled(true);
    const Vector3 enemy{4, 0, 3};
    aim->OnTriggerEnter(Body("Enemy", enemy));
    ASSERT_TRUE(motor->bodyTurnTarget().has_value());
    EXPECT_EQ(*motor->bodyTurnTarget(), enemy);
    EXPECT_EQ(motor->bodyTurnRate(), AutoAim::kTurnSpeed);
    ASSERT_TRUE(motor->aimTarget().has_value());
    EXPECT_EQ(*motor->aimTarget(), enemy);

    const Vector3 cameraBefore = follow->transform().position();
    // Stops one frame short of the quarter second, when the motor already has its targets but
    // camera, zoom and switches must be untouched. The two frames further down then step past the
    // limit.
    RunFor(0.25 - kFrame);
    EXPECT_EQ(follow->horizontalAngle, 0);
    EXPECT_FALSE(input->isAiming());
    EXPECT_TRUE(aim->enabled());
    EXPECT_EQ(follow->transform().position(), cameraBefore);

    Frames(2);
    EXPECT_NEAR(follow->horizontalAngle, 30, 1e-9);
    EXPECT_NEAR(follow->verticalAngle, 10, 1e-9);
    // The follow camera is disabled in the fixture, so it does not move by itself and a new
    // position must come from the aim routine.
    EXPECT_NE(follow->transform().position(), cameraBefore) << "repositioned by the aim";
    EXPECT_TRUE(input->isAiming());
    EXPECT_DOUBLE_EQ(view->fieldOfView, kZoomFov);
    EXPECT_FALSE(aim->enabled());
    EXPECT_FALSE(volume->enabled());
}

// The motor sits on the player and not on the sphere object, so the component has to reach it from
// a child. The fixture's own aim component stays off and takes no part.
TEST_F(AutoAimTest, OnAChildOfThePlayerItTurnsAndAimsThePlayersBody) {
    // As the scene places it: the volume and the component on their own object under the player.
    GameObject& sphere = CreateInactive("AimSphere", &player);
    auto& childVolume = sphere.AddComponent<SphereCollider>();
    childVolume.isTrigger = true;
    auto& childAim = sphere.AddComponent<AutoAim>();
    childAim._followCamera = follow;
    childAim._playerInput = input;
    childAim._autoAim = &childAim;
    childAim._thirdPersonTransform = &reference;
    childAim.sphereCollider = &childVolume;
    sphere.SetActive(true);
    const Vector3 enemy{-3, 0, 4};
    childAim.OnTriggerEnter(Body("Enemy", enemy));
    ASSERT_TRUE(motor->aimTarget().has_value());
    EXPECT_EQ(*motor->aimTarget(), enemy);
    EXPECT_EQ(motor->bodyTurnTarget(), enemy);
    // A reference that could not be resolved would show up as a warning.
    EXPECT_EQ(Warnings(), 0);
}

// The entry comes before the pause, so only the wait runs at time scale zero. Were it counted in
// game time, it would never end here.
TEST_F(AutoAimTest, TheAimWaitsInRealTimeSoItCompletesWhilePaused) {
    aim->SetEnabled(true);
    aim->OnTriggerEnter(Body("Enemy", {0, 0, 5}));
    Time::SetTimeScale(0);
    RunFor(0.25 + kFrame);
    EXPECT_TRUE(input->isAiming());
    EXPECT_FALSE(aim->enabled());
}

// The first entry is at 0 and completes at 0.25 seconds; the second, at 0.125, completes at 0.375.
// The first look, a frame after 0.25, finds the zoom on and the component off. The second look, a
// frame after 0.375, finds the zoom off again, so switching the component off does not cancel a
// routine that is already waiting.
TEST_F(AutoAimTest, TwoEnemiesEnteringLeaveTheZoomAsItWas) {
    aim->SetEnabled(true);
    aim->OnTriggerEnter(Body("Enemy", {0, 0, 5}));
    RunFor(0.125);
    aim->OnTriggerEnter(Body("Enemy", {5, 0, 0}));
    RunFor(0.125 + kFrame);
    ASSERT_FALSE(aim->enabled()) << "the first routine switched the component off";
    EXPECT_TRUE(input->isAiming());
    RunFor(0.125);
    EXPECT_FALSE(input->isAiming()) << "the second routine still ran and toggled back";
    EXPECT_DOUBLE_EQ(view->fieldOfView, kFov);
    EXPECT_EQ(*motor->aimTarget(), (Vector3{5, 0, 0})) << "the later enemy holds the aim";
}

TEST_F(AutoAimTest, ThroughThePhysicsLayerItActsOnceAndThenStopsListening) {
    volume->radius = 3;
    aim->SetEnabled(true);
    // The enemy starts 20 units away, well outside the radius of 3, and gets two frames there
    // before it is moved in. That makes the move a real entry for the physics layer. Being
    // kinematic, the body stays where it is put.
    const auto enemyAt = [this](Vector3 position) {
        GameObject& enemy = Create("Enemy", nullptr, Vector3{0, 0, 20});
        enemy.SetTag("Enemy");
        enemy.AddComponent<SphereCollider>();
        enemy.AddComponent<Rigidbody>().SetKinematic(true);
        Frames(2);
        enemy.transform().SetPosition(position);
    };
    enemyAt({0, 0, 2});
    RunFor(0.125);
    EXPECT_EQ(*motor->aimTarget(), (Vector3{0, 0, 2})) << "delivered on a physics step";
    RunFor(0.25);
    ASSERT_FALSE(aim->enabled());
    ASSERT_TRUE(input->isAiming());

    // This place is also 2 units from the player and so inside the radius; only the disabled
    // volume keeps the entry from being reported.
    enemyAt({2, 0, 0});
    RunFor(1);
    EXPECT_EQ(*motor->aimTarget(), (Vector3{0, 0, 2})) << "the volume is off";
    EXPECT_TRUE(input->isAiming()) << "no second toggle";
}

class OtherBodies : public AutoAimTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherBodies, ChangeNothing) {
    aim->SetEnabled(true);
    aim->OnTriggerEnter(Body(GetParam(), {0, 0, 5}));
    // Four times the wait, so a routine started by mistake would have finished and shown itself.
    RunFor(1);
    EXPECT_FALSE(motor->bodyTurnTarget().has_value());
    EXPECT_FALSE(motor->aimTarget().has_value());
    EXPECT_FALSE(input->isAiming());
    EXPECT_TRUE(aim->enabled());
    EXPECT_EQ(follow->horizontalAngle, 0);
}

// The lower-case "enemy" shows that the tag is compared with regard to case.
INSTANTIATE_TEST_SUITE_P(Tags, OtherBodies,
                         ::testing::Values("Player", "Untagged", "PickupAD", "enemy"));

// Each of the three missing references brings one warning. The component's reference to itself is
// left in place, which is how it can still be switched off.
TEST_F(AutoAimTest, WithoutItsReferencesItWarnsAndStillSwitchesItselfOff) {
    aim->_followCamera = nullptr;
    aim->_playerInput = nullptr;
    aim->_thirdPersonTransform = nullptr;
    aim->SetEnabled(true);
    aim->OnTriggerEnter(Body("Enemy", {0, 0, 5}));
    RunFor(0.5);
    EXPECT_FALSE(aim->enabled());
    EXPECT_EQ(Warnings(), 3);
}

}  // namespace
}  // namespace hl::test
