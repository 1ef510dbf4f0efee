// The kit's motor: its alive state, the turn and aim targets it keeps, turning the body toward
// the turn target, and walking to a point in game time, through the physics world when the
// character has a capsule and a kinematic body.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/math/MathPrinters.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ContactProbe.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

class CharacterMotorTest : public CharacterKitTest {
protected:
    CharacterMotorTest() : motor(Create("Guard").AddComponent<CharacterMotor>()) {}

    [[nodiscard]] Vector3 position() const { return motor.transform().position(); }
    // Degrees left between the body's heading and the direction of the turn target (on +x).
    [[nodiscard]] double AngleToRight() const {
        return Vector3::Angle(motor.transform().forward(), Vector3::right);
    }

    CharacterMotor& motor;
};

TEST_F(CharacterMotorTest, DieEndsLifeWalkingAndTargetsForGood) {
    motor.MoveTo({0, 0, 10});
    motor.SetBodyTurnTarget({5, 0, 0}, 8);
    motor.SetAimTarget({5, 1, 0});
    EXPECT_TRUE(motor.isAlive());

    motor.Die();
    motor.Die();
    motor.MoveTo({0, 0, 10});
    Frames(4);

    EXPECT_FALSE(motor.isAlive());
    EXPECT_FALSE(motor.isMoving());
    EXPECT_FALSE(motor.bodyTurnTarget());
    EXPECT_FALSE(motor.aimTarget());
    EXPECT_EQ(position(), Vector3::zero);
    EXPECT_EQ(motor.transform().rotation(), Quaternion::identity);
}

TEST_F(CharacterMotorTest, DieTellsTheAnimator) {
    auto& animator = motor.gameObject().AddComponent<Animator>();
    motor.Die();
    EXPECT_TRUE(animator.GetBool("Dead"));
}

TEST_F(CharacterMotorTest, KeepsTurnAndAimTargetsUntilCleared) {
    motor.SetBodyTurnTarget({3, 0, 4}, 8);
    motor.SetAimTarget({3, 1.5, 4});
    EXPECT_EQ(motor.bodyTurnTarget(), (Vector3{3, 0, 4}));
    EXPECT_EQ(motor.bodyTurnRate(), 8);
    EXPECT_EQ(motor.aimTarget(), (Vector3{3, 1.5, 4}));

    motor.ClearTargets();
    EXPECT_FALSE(motor.bodyTurnTarget());
    EXPECT_FALSE(motor.aimTarget());
}

TEST_F(CharacterMotorTest, RefusesTargetsThatAreNotPointsAndKeepsTheOldOnes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    motor.SetBodyTurnTarget({1, 0, 0}, 8);
    motor.SetAimTarget({1, 1, 0});
    motor.SetBodyTurnTarget({nan, 0, 0}, 8);
    motor.SetBodyTurnTarget({2, 0, 0}, -1);
    motor.SetAimTarget({0, std::numeric_limits<double>::infinity(), 0});
    motor.MoveTo({nan, nan, nan});

    EXPECT_EQ(motor.bodyTurnTarget(), (Vector3{1, 0, 0}));
    EXPECT_EQ(motor.bodyTurnRate(), 8);
    EXPECT_EQ(motor.aimTarget(), (Vector3{1, 1, 0}));
    EXPECT_FALSE(motor.isMoving());
    EXPECT_EQ(Events("warning").size(), 4u);
}

TEST_F(CharacterMotorTest, TurnsTheBodyAtItsRateInGameTime) {
    // The angle left shrinks by e^−rate per second: at ln 2, half of 90° is left after 1 s.
    motor.SetBodyTurnTarget({10, 0, 0}, std::log(2.0));
    Frames(4);  // 1 s
    EXPECT_NEAR(AngleToRight(), 45, 1e-6);
    Frames(4);
    EXPECT_NEAR(AngleToRight(), 22.5, 1e-6);
}

TEST_F(CharacterMotorTest, TurnsOnlyAboutTheVertical) {
    motor.SetBodyTurnTarget({10, 8, 0}, std::numeric_limits<double>::infinity());
    Frames(1);
    EXPECT_EQ(motor.transform().forward(), Vector3::right);
}

TEST_F(CharacterMotorTest, NeitherTurnsNorWalksWhileTimeIsStopped) {
    Time::SetTimeScale(0);
    motor.SetBodyTurnTarget({10, 0, 0}, std::numeric_limits<double>::infinity());
    motor.MoveTo({0, 0, 10});
    Frames(4);
    EXPECT_EQ(motor.transform().rotation(), Quaternion::identity);
    EXPECT_EQ(position(), Vector3::zero);
    EXPECT_TRUE(motor.isMoving());
}

TEST_F(CharacterMotorTest, WalksAtMoveSpeedAndStopsOnArrival) {
    motor.moveSpeed = 2;  // 0.5 m per frame of 0.25 s
    motor.MoveTo({0, 0, 5});
    Frames(4);
    EXPECT_EQ(position(), (Vector3{0, 0, 2}));
    EXPECT_TRUE(motor.isMoving());

    Frames(6);
    EXPECT_EQ(position(), (Vector3{0, 0, 5}));
    EXPECT_FALSE(motor.isMoving());
    Frames(2);
    EXPECT_EQ(position(), (Vector3{0, 0, 5}));
}

TEST_F(CharacterMotorTest, StopsWithinATenthOfAMetreWithoutStepping) {
    motor.MoveTo({0, 0, 0.09});
    Frames(1);
    EXPECT_FALSE(motor.isMoving());
    EXPECT_EQ(position(), Vector3::zero);
}

TEST_F(CharacterMotorTest, StopHaltsTheWalk) {
    motor.moveSpeed = 2;
    motor.MoveTo({0, 0, 5});
    Frames(2);
    motor.Stop();
    Frames(2);
    EXPECT_EQ(position(), (Vector3{0, 0, 1}));
    EXPECT_FALSE(motor.isMoving());
}

TEST_F(CharacterMotorTest, WithACapsuleAndAKinematicBodyWalksInPhysicsStepsIntoVolumes) {
    GameObject& player = motor.gameObject();
    player.AddComponent<CapsuleCollider>();
    player.AddComponent<Rigidbody>().SetKinematic(true);
    player.AddComponent<ContactProbe>();
    GameObject& volume = Create("Volume");
    volume.transform().SetPosition({0, 0, 5});
    auto& box = volume.AddComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
    volume.AddComponent<ContactProbe>();
    ASSERT_TRUE(motor.walksThroughPhysics());

    motor.moveSpeed = 2;
    motor.MoveTo({0, 0, 8});
    Frames(1, 0.01);  // half a physics step owed: no step, so no move
    EXPECT_EQ(position(), Vector3::zero);
    Frames(1, 0.03);  // two steps of 0.04 m
    EXPECT_NEAR(position().z, 0.08, 1e-9);

    // The capsule's front (0.5 m ahead) reaches the volume's face at z = 4 after 3.5 m.
    Frames(6);
    EXPECT_EQ(log.Count("Volume.OnTriggerEnter:Guard"), 0);
    Frames(1);
    EXPECT_EQ(log.Count("Volume.OnTriggerEnter:Guard"), 1);
    EXPECT_EQ(log.Count("Guard.OnTriggerEnter:Volume"), 1);
    Frames(10);
    EXPECT_NEAR(position().z, 8, CharacterMotor::kArrivalDistance);
    EXPECT_FALSE(motor.isMoving());
}

}  // namespace
}  // namespace hl
