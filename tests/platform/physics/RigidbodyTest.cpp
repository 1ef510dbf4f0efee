// Bodies in the world's steps: free fall, kinematic against dynamic, forces and their modes, drag,
// rotation constraints, the centre of mass, and moves made through the body.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "platform/math/MathPrinters.h"
#include "platform/physics/PhysicsTest.h"
#include "platform/physics/PhysicsWorld.h"

namespace hl {
namespace {

// Bullet works in single precision.
constexpr double kTolerance = 1e-4;

void ExpectNear(const Vector3& actual, const Vector3& expected, double tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << testing::PrintToString(actual);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << testing::PrintToString(actual);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << testing::PrintToString(actual);
}

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, FallsUnderGravityStepByStep) {
    GameObject& ball = At("Ball", {0, 10, 0});
    Ball(ball, 0.5);
    Rigidbody& body = Body(ball);
    constexpr int kSteps = 50;
    Steps(kSteps);
    // Velocity first, then position, each step: y drops by g·dt²·(1 + 2 + … + n).
    const double g = 9.81;
    EXPECT_NEAR(body.velocity.y, -g * kStep * kSteps, kTolerance);
    EXPECT_NEAR(ball.transform().position().y, 10 - g * kStep * kStep * kSteps * (kSteps + 1) / 2,
                1e-3);
    EXPECT_NEAR(ball.transform().position().x, 0, kTolerance);
}

TEST_F(RigidbodyTest, KinematicBodyStaysWhereItsTransformPutsItAndCarriesWhatLandsOnIt) {
    GameObject& table = At("Table", {0, 1, 0});
    Box(table, {4, 1, 4});
    Rigidbody& tableBody = Body(table, /*kinematic=*/true);
    GameObject& ball = At("Ball", {0, 3, 0});
    Ball(ball, 0.5);
    Body(ball);
    Steps(100);
    EXPECT_EQ(table.transform().position(), (Vector3{0, 1, 0}));
    EXPECT_EQ(tableBody.velocity, Vector3::zero);
    // The ball rests on the table's top (y 1.5) instead of falling through it.
    EXPECT_NEAR(ball.transform().position().y, 2.0, 0.05);

    // Raised slowly through its transform, it lifts the ball with it.
    for (int i = 1; i <= 100; ++i) {
        table.transform().SetPosition({0, 1 + 0.01 * i, 0});
        Steps(1);
    }
    Steps(10);
    EXPECT_EQ(table.transform().position(), (Vector3{0, 2, 0}));
    EXPECT_NEAR(ball.transform().position().y, 3.0, 0.05);
}

TEST_F(RigidbodyTest, KinematicBodyMovedIntoADynamicOnePushesIt) {
    Floor();
    GameObject& crate = At("Crate", {0, 0.5, 0});
    Box(crate, {1, 1, 1});
    Body(crate);
    GameObject& pusher = At("Pusher", {-2, 0.5, 0});
    Box(pusher, {1, 1, 1});
    Rigidbody& pusherBody = Body(pusher, /*kinematic=*/true);
    Steps(10);
    for (int i = 1; i <= 50; ++i) {
        pusherBody.MovePosition({-2 + 0.05 * i, 0.5, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.5, 1e-9);
    // The crate was shoved ahead of the pusher's face, at x = 1, or beyond.
    EXPECT_GT(crate.transform().position().x, 0.95);
}

struct ForceCase {
    const char* what;
    ForceMode mode;
    double expectedChange;  // for 10 along x on 2 kg over one 0.02 s step
};

TEST_F(RigidbodyTest, AKinematicBodyReportsTheVelocityOfItsOwnMovement) {
    // A body moving under its own momentum, then made kinematic: it stands, and says so.
    GameObject& crate = At("Crate", {0, 0, 0});
    Box(crate, {1, 1, 1});
    Rigidbody& body = Body(crate, false, /*gravity=*/false);
    body.velocity = {4, 0, 0};
    body.angularVelocity = {0, 1, 0};
    Steps(5);
    body.SetKinematic(true);
    Steps(1);
    ExpectNear(body.velocity, Vector3::zero);
    ExpectNear(body.angularVelocity, Vector3::zero);
    const Vector3 parked = crate.transform().position();
    Steps(10);
    EXPECT_EQ(crate.transform().position(), parked);
    ExpectNear(body.velocity, Vector3::zero);

    // Moved through the body or through its transform, it reports that movement per second.
    body.MovePosition(parked + Vector3{0, 0, 0.1});
    Steps(1);
    ExpectNear(body.velocity, {0, 0, 0.1 / kStep}, 1e-3);
    crate.transform().SetPosition(crate.transform().position() + Vector3{0.05, 0, 0});
    Steps(1);
    ExpectNear(body.velocity, {0.05 / kStep, 0, 0}, 1e-3);
    Steps(1);
    ExpectNear(body.velocity, Vector3::zero);
}

TEST_F(RigidbodyTest, ForcesChangeVelocityByTheirMode) {
    const ForceCase cases[] = {
        {"force: F·dt/m", ForceMode::Force, 10 * kStep / 2},
        {"acceleration: a·dt", ForceMode::Acceleration, 10 * kStep},
        {"impulse: J/m", ForceMode::Impulse, 10.0 / 2},
        {"velocity change", ForceMode::VelocityChange, 10},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& puck = At("Puck", {0, 0, 0});
        Ball(puck, 0.5);
        Rigidbody& body = Body(puck, false, /*gravity=*/false);
        body.mass = 2;
        // Two halves add up: forces accumulate until the step.
        body.AddForce({5, 0, 0}, c.mode);
        body.AddForce({5, 0, 0}, c.mode);
        Steps(1);
        ExpectNear(body.velocity, {c.expectedChange, 0, 0});
        // Applied once: the next step leaves the velocity alone.
        Steps(1);
        ExpectNear(body.velocity, {c.expectedChange, 0, 0});
        Destroy(&puck);
        Frames(1, 0);
    }
}

TEST_F(RigidbodyTest, DragAndAngularDragShrinkVelocitiesEachStep) {
    GameObject& puck = At("Puck", {0, 0, 0});
    Ball(puck, 0.5);
    Rigidbody& body = Body(puck, false, /*gravity=*/false);
    EXPECT_EQ(body.drag, 0);
    EXPECT_EQ(body.angularDrag, 0.05);
    body.drag = 2;
    body.velocity = {10, 0, 0};
    body.angularVelocity = {0, 1, 0};
    Steps(3);
    ExpectNear(body.velocity, {10 * std::pow(1 - 2 * kStep, 3), 0, 0});
    ExpectNear(body.angularVelocity, {0, std::pow(1 - 0.05 * kStep, 3), 0});
}

TEST_F(RigidbodyTest, FrozenAxesDoNotTurn) {
    GameObject& block = At("Block", {0, 0, 0});
    Box(block, {1, 1, 1});
    Rigidbody& body = Body(block, false, /*gravity=*/false);
    body.constraints = kFreezeRotationX | kFreezeRotationZ;
    body.AddTorque({1, 1, 1}, ForceMode::VelocityChange);
    Steps(20);
    EXPECT_EQ(body.angularVelocity.x, 0);
    EXPECT_EQ(body.angularVelocity.z, 0);
    EXPECT_GT(body.angularVelocity.y, 0.9);
    const Vector3 up = block.transform().up();
    ExpectNear(up, Vector3::up);  // turned about y only
    EXPECT_GT(Quaternion::Angle(block.transform().rotation(), Quaternion::identity), 10.0);

    body.SetFreezeRotation(true);
    EXPECT_TRUE(body.freezeRotation());
    Steps(1);
    EXPECT_EQ(body.angularVelocity, Vector3::zero);
}

TEST_F(RigidbodyTest, CentreOfMassFollowsTheCollidersUntilCodeSetsIt) {
    GameObject& rod = At("Rod", {0, 0, 0});
    Box(rod, {1, 1, 1}).center = {0, 2, 0};
    Rigidbody& body = Body(rod, false, /*gravity=*/false);
    Steps(1);
    ExpectNear(body.centerOfMass(), {0, 2, 0});

    body.SetCenterOfMass({1, 0, 0});
    Box(rod, {1, 1, 1}).center = {0, -4, 0};
    Steps(1);
    ExpectNear(body.centerOfMass(), {1, 0, 0});

    // The body turns about the point that was set: it stays put while the origin swings round it.
    body.angularVelocity = {0, std::numbers::pi, 0};
    body.angularDrag = 0;
    Steps(50);  // half a turn
    ExpectNear(body.worldCenterOfMass(), {1, 0, 0}, 1e-3);
    ExpectNear(rod.transform().position(), {2, 0, 0}, 1e-2);

    body.ResetCenterOfMass();
    Steps(1);
    EXPECT_FALSE(body.hasCustomCenterOfMass());
    ExpectNear(body.centerOfMass(), {0, -1, 0});  // the two equal boxes' midpoint
}

TEST_F(RigidbodyTest, MovesThroughTheBodyTakeEffectInTheStep) {
    GameObject& crate = At("Crate", {0, 0, 0});
    Box(crate, {1, 1, 1});
    Rigidbody& body = Body(crate, false, /*gravity=*/false);
    body.MovePosition({3, 0, 0});
    body.MoveRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(crate.transform().position(), Vector3::zero);
    Steps(1);
    ExpectNear(crate.transform().position(), {3, 0, 0});
    EXPECT_NEAR(Quaternion::Angle(crate.transform().rotation(), Quaternion::Euler(0, 90, 0)), 0,
                1e-2);

    // Placing the transform by code teleports a dynamic body and keeps its velocity.
    body.velocity = {0, 0, 1};
    crate.transform().SetPosition({-5, 0, 0});
    Steps(1);
    ExpectNear(crate.transform().position(), {-5, 0, kStep});
}

TEST_F(RigidbodyTest, BadNumbersAreRefused) {
    GameObject& crate = At("Crate", {0, 0, 0});
    Box(crate, {1, 1, 1});
    Rigidbody& body = Body(crate, false, /*gravity=*/false);
    body.AddForce({NAN, 0, 0});
    body.MovePosition({0, INFINITY, 0});
    body.MoveRotation({0, 0, 0, 0});
    Steps(2);
    EXPECT_EQ(crate.transform().position(), Vector3::zero);
    EXPECT_EQ(body.velocity, Vector3::zero);
}

TEST_F(RigidbodyTest, TimeScaleSetsHowManyStepsRun) {
    struct Case {
        double scale;
        int steps;  // in 50 frames of 0.02 s of real time
    };
    for (const Case c : {Case{0, 0}, Case{0.5, 25}, Case{1, 50}}) {
        SCOPED_TRACE(c.scale);
        GameObject& ball = At("Ball", {0, 10, 0});
        Ball(ball, 0.5);
        Rigidbody& body = Body(ball);
        engine.clock().SetTimeScale(c.scale);
        Steps(50);
        EXPECT_NEAR(body.velocity.y, -9.81 * kStep * c.steps, kTolerance);
        if (c.steps == 0) {
            EXPECT_EQ(ball.transform().position(), (Vector3{0, 10, 0}));
        }
        engine.clock().SetTimeScale(1);
        Destroy(&ball);
        Frames(1, 0);
    }
}

TEST_F(RigidbodyTest, ABodyLeavesTheWorldWhenItsObjectDeactivates) {
    GameObject& ball = At("Ball", {0, 10, 0});
    Ball(ball, 0.5);
    Body(ball);
    Steps(1);
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_EQ(world.colliderCount(), 1u);
    ball.SetActive(false);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.colliderCount(), 0u);
    const double y = ball.transform().position().y;
    Steps(5);
    EXPECT_EQ(ball.transform().position().y, y);
}

}  // namespace
}  // namespace hl

namespace hl {
namespace {

// A crate put to sleep in the air: it hangs there, gravity and all, until one thing or another
// wakes it; then it falls (or moves as it was told) again.
TEST_F(RigidbodyTest, ASleepingBodyHoldsStillUntilSomethingWakesIt) {
    enum class Wake { call, force, torque, velocity, move, pose, mass, ball, ram };
    const std::pair<const char*, Wake> cases[] = {
        {"WakeUp", Wake::call},
        {"a force", Wake::force},
        {"a torque", Wake::torque},
        {"a velocity", Wake::velocity},
        {"a move", Wake::move},
        {"a pose set on its transform", Wake::pose},
        {"a new mass", Wake::mass},
        {"a ball dropped on it", Wake::ball},
        {"a kinematic body moved into it", Wake::ram},
    };
    for (const auto& [what, wake] : cases) {
        SCOPED_TRACE(what);
        engine.ResetScene("Sleep");
        GameObject& crate = At("Crate", {0, 5, 0});
        Box(crate, {1, 1, 1});
        Rigidbody& body = Body(crate);
        Steps(3);
        body.Sleep();
        EXPECT_TRUE(body.IsSleeping());
        EXPECT_EQ(body.velocity, Vector3::zero);
        const Vector3 held = crate.transform().position();
        Steps(20);
        EXPECT_TRUE(body.IsSleeping());
        EXPECT_EQ(crate.transform().position(), held) << "held where it fell asleep";
        EXPECT_EQ(body.velocity, Vector3::zero);

        switch (wake) {
            case Wake::call:
                body.WakeUp();
                break;
            case Wake::force:
                body.AddForce({0, 0, 10});
                break;
            case Wake::torque:
                body.AddTorque({0, 1, 0});
                break;
            case Wake::velocity:
                body.velocity = {1, 0, 0};
                break;
            case Wake::move:
                body.MovePosition({1, 5, 0});
                break;
            case Wake::pose:
                crate.transform().SetPosition({0, 6, 0});
                break;
            case Wake::mass:
                body.mass = 3;
                break;
            case Wake::ball: {
                GameObject& ball = At("Ball", held + Vector3{0, 1.2, 0});
                Ball(ball, 0.3);
                Body(ball).velocity = {0, -3, 0};
                break;
            }
            case Wake::ram: {
                GameObject& ram = At("Ram", held + Vector3{-1.5, 0, 0});
                Box(ram, {1, 1, 1});
                Body(ram, /*kinematic=*/true).MovePosition(held + Vector3{-0.9, 0, 0});
                break;
            }
        }
        Steps(25);
        EXPECT_FALSE(body.IsSleeping());
        EXPECT_GT((crate.transform().position() - held).magnitude(), 0.05) << "it moves again";
    }
}

TEST_F(RigidbodyTest, ABodyIsAwakeWheneverItGoesLive) {
    GameObject& crate = At("Crate", {0, 5, 0});
    Box(crate, {1, 1, 1});
    Rigidbody& body = Body(crate);
    Steps(1);
    body.Sleep();
    crate.SetActive(false);
    crate.SetActive(true);
    EXPECT_FALSE(body.IsSleeping());
    Steps(5);
    EXPECT_LT(body.velocity.y, 0) << "falling";
}

}  // namespace
}  // namespace hl
