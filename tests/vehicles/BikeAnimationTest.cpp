// The rider pose: seated on the bike's body as a rigid, collision-free part, a crashed bike lifted
// upright, the lean, speed and grounded parameters, and the hand and foot goals.
#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/math/MathPrinters.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Clock.h"
#include "support/core/EngineTest.h"
#include "vehicles/BikeAnimation.h"
#include "vehicles/BikeControl_MSK.h"

namespace hl {
namespace {

// Builds a bike with a body model, a hand grip and a foot peg, and beside it a rider with an
// animator, the pose under test and a helmet that has physics of its own. The rider starts outside
// the bike's hierarchy, so seating shows as a change of parent.
class BikeAnimationTest : public EngineTest {
protected:
    // One physics step per frame, so forces set in one frame show in the next.
    static constexpr double kStep = Clock::kFixedDeltaTime;

    // The rider is assembled while inactive and switched on last, so the pose wakes with its bike,
    // player and animator already in place.
    BikeAnimationTest() {
        AnimationClip clip;
        clip.name = "RideClip";
        clip.length = 1;
        clip.loop = true;
        engine.assets().AddAnimationClip(clip);
        AnimatorGraph graph;
        graph.name = "Ride";
        graph.states = {{"Ride", "RideClip", 1, {}}};

        GameObject& bikeObject = Create("Bike");
        bikeObject.transform().SetPosition({2, 0, 3});
        body = &bikeObject.AddComponent<Rigidbody>();
        // Without gravity the body moves just by what the pose does to it, so the expected
        // velocities and positions need no correction for falling.
        body->useGravity = false;
        // A round mass keeps the crash push easy to work out: force × step / 100.
        body->mass = 100;
        // The controller's own steps are off: the test sets the state the rider reads.
        bike = &bikeObject.AddComponent<BikeControl_MSK>();
        bike->SetEnabled(false);
        mainBody = &Create("MainBody", &bikeObject);
        mainBody->transform().SetLocalPosition({0, 0.8, 0});
        bike->bikeSetting.MainBody = &mainBody->transform();

        rider = &Create("Rider");
        rider->SetActive(false);
        rider->transform().SetPosition({2, 1.2, 3});
        // A child with its own rigid body and collider, standing for the loose parts that seating
        // has to make kinematic and collision-free.
        helmet = &Create("Helmet", rider);
        helmetBody = &helmet->AddComponent<Rigidbody>();
        helmetCollider = &helmet->AddComponent<BoxCollider>();
        animator = &rider->AddComponent<Animator>();
        animator->SetGraph(&engine.assets().AddAnimatorGraph(graph));
        pose = &rider->AddComponent<BikeAnimation>();
        pose->myBike = &bikeObject;
        pose->player = rider;
        grip = &Create("Grip", &bikeObject);
        grip->transform().SetPosition({2.3, 1.5, 3.6});
        // A tilt of its own, so the hand's rotation goal can be told from an untouched one.
        grip->transform().SetRotation(Quaternion::Euler(0, 0, 20));
        peg = &Create("Peg", &bikeObject);
        peg->transform().SetPosition({1.8, 0.4, 3});
        rider->SetActive(true);
    }

    // Sets the bike state the rider reads, then runs one frame. The values stay until the next
    // call because the disabled controller does not overwrite them.
    void Ride(float speed, bool grounded, float steer, int gear = 1, bool backward = false,
              double frame = kStep) {
        bike->speed = speed;
        bike->grounded = grounded;
        bike->steer = steer;
        bike->currentGear = gear;
        bike->Backward = backward;
        engine.Frame(frame);
    }

    // Plain pointers into the engine's scene, filled by the constructor; the fixture does not own
    // what they point at.
    Rigidbody* body = nullptr;
    BikeControl_MSK* bike = nullptr;
    GameObject* mainBody = nullptr;
    GameObject* rider = nullptr;
    GameObject* helmet = nullptr;
    Rigidbody* helmetBody = nullptr;
    BoxCollider* helmetCollider = nullptr;
    Animator* animator = nullptr;
    BikeAnimation* pose = nullptr;
    GameObject* grip = nullptr;
    GameObject* peg = nullptr;
};

// No frame is run here, so the links must have been made when the constructor switched the rider
// on.
TEST_F(BikeAnimationTest, FindsTheBikeAndTheRidersAnimatorAtCreation) {
    EXPECT_EQ(pose->BikeScript.get(), bike);
    EXPECT_EQ(pose->bikeRigidbody.get(), body);
    EXPECT_EQ(pose->animator.get(), animator);
}

TEST_F(BikeAnimationTest, SeatsTheRiderOnTheBodyModelAsARigidCollisionFreePart) {
    // Starts from the opposite of what is expected later, and the two asserts confirm it, so the
    // frame must have made the change.
    animator->SetEnabled(false);
    ASSERT_FALSE(helmetBody->isKinematic);
    ASSERT_TRUE(helmetCollider->enabled());
    engine.Frame(kStep);
    EXPECT_EQ(rider->parent(), mainBody);
    // The rider changes parent but keeps its place in the world; with its old numbers read as
    // local ones it would jump by the bike's position.
    EXPECT_EQ(rider->transform().position(), (Vector3{2, 1.2, 3}));
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(helmetBody->isKinematic);
    EXPECT_FALSE(helmetCollider->enabled());

    // Whatever switches them back while riding, the next frame seats the rider again.
    helmetCollider->SetEnabled(true);
    helmetBody->SetKinematic(false);
    engine.Frame(kStep);
    EXPECT_TRUE(helmetBody->isKinematic);
    EXPECT_FALSE(helmetCollider->enabled());
}

// The crash flag is cleared in the frame that sees it, while the push and turn show one physics
// step later, hence the extra frame before the velocity is read.
TEST_F(BikeAnimationTest, LiftsACrashedBikeUprightOnItsHeadingAndClearsTheCrash) {
    body->transform().SetRotation(Quaternion::Euler(0, 30, 50));
    engine.Frame(kStep);
    bike->crash = true;
    engine.Frame(kStep);
    EXPECT_FALSE(bike->crash);
    // The push and the turn come in the next physics step: Δv = F·dt / m.
    engine.Frame(kStep);
    // 10000 × 0.02 / 100 = 2 upward. With no gravity this speed stays as it is, so the same value
    // one frame later proves there was no second push.
    EXPECT_NEAR(body->velocity.y, 10000 * kStep / 100, 1e-6);
    // The tilt of 50 is gone while the heading of 30 is kept.
    EXPECT_EQ(body->transform().rotation(), Quaternion::Euler(0, 30, 0));

    // No crash, no push.
    engine.Frame(kStep);
    EXPECT_NEAR(body->velocity.y, 10000 * kStep / 100, 1e-6);
}

// The rows build on one another, since the lean carries over from frame to frame; reordering them
// changes the expected values.
TEST_F(BikeAnimationTest, LeansOnlyWhenFastAndGroundedAndRunsSpeedBackwardInReverse) {
    struct Frame {
        const char* what;
        float speed;
        bool grounded;
        float steer;
        int gear;
        bool backward;
        double right;      // expected lean parameter
        double speedSent;  // expected speed parameter
    };
    // The lean runs down by 10 per second: 0.2 per 0.02 s frame.
    const Frame frames[] = {
        {"fast and grounded", 80, true, 0.6f, 1, false, 0.6, 80},
        {"slow", 30, true, 0.6f, 1, false, 0.4, 30},
        {"fast in the air", 80, false, 0.6f, 1, false, 0.2, 80},
        {"grounded again", 80, true, -0.5f, 1, false, -0.5, 80},
        {"reverse latch in gear 0", 20, true, -0.5f, 0, true, -0.3, -20},
        {"latch in a forward gear", 20, true, 0, 1, true, -0.1, 20},
        {"gear 0 without the latch", 20, true, 0, 0, false, 0, 20},
    };
    // From 0.6 the lean decays to 0.4 and 0.2 while the bike is slow or airborne, jumps to −0.5
    // once it is fast and grounded, then climbs by 0.2 per frame to −0.3 and −0.1. The last step
    // would overshoot and stops at 0. The speed turns negative just when gear 0 and the reverse
    // latch come together.
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        Ride(f.speed, f.grounded, f.steer, f.gear, f.backward);
        EXPECT_NEAR(animator->GetFloat("right"), f.right, 1e-6);
        EXPECT_NEAR(animator->GetFloat("speed"), f.speedSent, 1e-6);
        // Holds in the airborne row too, because one short frame uses up just 0.2 of the grounded
        // hold of 2.
        EXPECT_TRUE(animator->GetBool("grounded"));
    }
}

TEST_F(BikeAnimationTest, GroundedOutlastsTheWheelsLeavingTheGroundUntilItsHoldRunsOut) {
    // The hold of 2 runs down by 10 per second: gone after four 0.05 s frames in the air.
    constexpr double kHoldFrame = 0.05;
    // The grounded frame fills the hold to 2. The airborne ones then take 0.5 each: 1.5, 1, 0.5,
    // and 0 on the fourth.
    Ride(60, true, 0, 1, false, kHoldFrame);
    EXPECT_TRUE(animator->GetBool("grounded"));
    for (int i = 1; i <= 3; ++i) {
        Ride(60, false, 0, 1, false, kHoldFrame);
        ASSERT_TRUE(animator->GetBool("grounded")) << "airborne frame " << i;
    }
    Ride(60, false, 0, 1, false, kHoldFrame);
    EXPECT_FALSE(animator->GetBool("grounded"));
    EXPECT_FALSE(pose->grounded);
    Ride(60, true, 0, 1, false, kHoldFrame);
    EXPECT_TRUE(animator->GetBool("grounded"));
    // Exactly 2: a frame on the ground refills the hold and takes nothing off it.
    EXPECT_DOUBLE_EQ(pose->groundedTime, 2);
}

// Two of the four limbs get a point and two do not. The weights rise to 1 for all four, but just
// the limbs with a point get a new goal.
TEST_F(BikeAnimationTest, HoldsHandsAndFeetOnTheirPointsWithFullWeightWhileIkIsActive) {
    pose->ikActive = true;
    pose->IKPoints.rightHand = &grip->transform();
    pose->IKPoints.leftFoot = &peg->transform();
    engine.Frame(kStep);
    for (AvatarIKGoal goal : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand,
                              AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
        SCOPED_TRACE(static_cast<int>(goal));
        EXPECT_DOUBLE_EQ(animator->GetIKPositionWeight(goal), 1);
        EXPECT_DOUBLE_EQ(animator->GetIKRotationWeight(goal), 1);
    }
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), grip->transform().position());
    EXPECT_EQ(animator->GetIKRotation(AvatarIKGoal::RightHand), Quaternion::Euler(0, 0, 20));
    // Nothing pushes the bike here, so the peg is still where the constructor put it.
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftFoot), (Vector3{1.8, 0.4, 3}));
    // A limb without a point keeps the goal it had.
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), Vector3::zero);

    // The goals follow their points as the bike moves.
    grip->transform().SetPosition({5, 1.5, 3.6});
    engine.Frame(kStep);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), (Vector3{5, 1.5, 3.6}));
}

// Tries both ways of letting go. The asserts in between make sure the weight was 1 first, so the
// zero comes from the switch just made. The limbs checked include ones without a point, since
// their weights have to drop as well.
TEST_F(BikeAnimationTest, ReleasesTheLimbsWhenIkIsOffAndWhenThePoseIsSwitchedOff) {
    pose->ikActive = true;
    pose->IKPoints.rightHand = &grip->transform();
    engine.Frame(kStep);
    ASSERT_DOUBLE_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
    pose->ikActive = false;
    engine.Frame(kStep);
    EXPECT_DOUBLE_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
    EXPECT_DOUBLE_EQ(animator->GetIKRotationWeight(AvatarIKGoal::LeftFoot), 0);

    pose->ikActive = true;
    engine.Frame(kStep);
    ASSERT_DOUBLE_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1);
    // Off the bike the animation alone places the limbs again.
    pose->SetEnabled(false);
    // The release is read after a full frame with the pose disabled, so the animator is not left
    // holding the last weights it was given.
    engine.Frame(kStep);
    EXPECT_DOUBLE_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0);
    EXPECT_DOUBLE_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0);
}

}  // namespace
}  // namespace hl
