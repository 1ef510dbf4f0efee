// Trigger and collision callbacks: their order and counts over a pass through a volume, what ends
// contacts without an exit, changes made from inside a callback, which pairings call back at
// all, the contents of a Collision, and who hears of a collider on a body's child.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTest.h"
#include "platform/physics/PhysicsWorld.h"

namespace hl {
namespace {

using Log = std::vector<std::string>;

// Drives a small physics scene step by step and compares what the probes logged. The fixture sets
// a solid kinematic ball beside a static trigger cube, each with a ContactProbe; a test moves or
// switches objects, calls Steps, then reads the shared log and the world's counts. Moves show up
// as callbacks in the next step, while a contact lost to a deactivation or a disabled collider
// goes at once and without an exit. Some tests switch the ball or the volume off first and build
// their own objects.
class ContactTest : public PhysicsTest {
public:
    // A 2 m trigger cube at the origin, and a kinematic ball 5 m to its left.
    ContactTest()
        : volume(At("Volume", {0, 0, 0})),
          ball(At("Ball", {-5, 0, 0})),
          volumeBox(Box(volume, {2, 2, 2}, /*trigger=*/true)),
          ballCollider(Ball(ball, 0.5)),
          ballBody(Body(ball, /*kinematic=*/true)) {
        Probe(volume);
        Probe(ball);
    }

    void MoveBall(double x) { ball.transform().SetPosition({x, 0, 0}); }
    [[nodiscard]] Log Triggers() const {
        return log.Only({"OnTriggerEnter:Ball", "OnTriggerEnter:Volume", "OnTriggerStay:Ball",
                         "OnTriggerStay:Volume", "OnTriggerExit:Ball", "OnTriggerExit:Volume"});
    }

    // Members initialize in this declared order, and the colliders and the body are built from
    // volume and ball, so those two must stay first.
    GameObject& volume;
    GameObject& ball;
    BoxCollider& volumeBox;
    SphereCollider& ballCollider;
    Rigidbody& ballBody;
};

// The first step, with the ball 5 m away, logs nothing. Three steps at the origin give one enter
// and two stays, and of the last two steps only the first gives an exit. The volume is told before
// the ball each time.
TEST_F(ContactTest, EnterThenStayEachStepThenExit) {
    Steps(1);
    MoveBall(0);
    Steps(3);
    MoveBall(5);
    Steps(2);
    EXPECT_EQ(log.entries(), (Log{
                                 "Volume.OnTriggerEnter:Ball",
                                 "Ball.OnTriggerEnter:Volume",
                                 "Volume.OnTriggerStay:Ball",
                                 "Ball.OnTriggerStay:Volume",
                                 "Volume.OnTriggerStay:Ball",
                                 "Ball.OnTriggerStay:Volume",
                                 "Volume.OnTriggerExit:Ball",
                                 "Ball.OnTriggerExit:Volume",
                             }));
    EXPECT_EQ(PhysicsWorld::Of(engine).contactCount(), 0u);
}

// The ball's radius of 0.5 and the cube's half width of 1 meet at x = -1.5, so these positions
// leave a gap of 0.01 and then overlap by 0.01.
TEST_F(ContactTest, TouchingTheFaceCountsAndMissingItByAHairDoesNot) {
    MoveBall(-1.51);
    Steps(1);
    EXPECT_TRUE(log.entries().empty());
    MoveBall(-1.49);
    Steps(1);
    EXPECT_EQ(log.Count("Volume.OnTriggerEnter:Ball"), 1);
}

TEST_F(ContactTest, LeavingTheWorldEndsContactsWithoutExitAndComingBackEntersAgain) {
    struct Case {
        const char* what;
        void (*leave)(ContactTest&);
        void (*back)(ContactTest&);
    };
    const Case cases[] = {
        {"the ball's object deactivates", [](ContactTest& t) { t.ball.SetActive(false); },
         [](ContactTest& t) { t.ball.SetActive(true); }},
        {"the volume's object deactivates", [](ContactTest& t) { t.volume.SetActive(false); },
         [](ContactTest& t) { t.volume.SetActive(true); }},
        {"the ball's collider is switched off",
         [](ContactTest& t) { t.ballCollider.SetEnabled(false); },
         [](ContactTest& t) { t.ballCollider.SetEnabled(true); }},
    };
    // Each pass must end with everything switched on and the ball away, or the next case would
    // start with a contact already made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        MoveBall(0);
        Steps(2);
        EXPECT_EQ(PhysicsWorld::Of(engine).contactCount(), 1u);
        c.leave(*this);
        // Checked before any step runs: leaving the world drops the contact itself, not the next
        // step.
        EXPECT_EQ(PhysicsWorld::Of(engine).contactCount(), 0u);
        Steps(3);
        c.back(*this);
        Steps(1);
        MoveBall(-5);
        Steps(1);
        // Both visits enter, but only the second one, ended by moving the ball away, gives an
        // exit.
        EXPECT_EQ(log.Count("Volume.OnTriggerEnter:Ball"), 2);
        EXPECT_EQ(log.Count("Ball.OnTriggerEnter:Volume"), 2);
        EXPECT_EQ(log.Count("Volume.OnTriggerExit:Ball"), 1);
        EXPECT_EQ(log.Count("Ball.OnTriggerExit:Volume"), 1);
        EXPECT_EQ(log.Count("Volume.OnTriggerStay:Ball"), 1);  // the second step of the first visit
    }
}

TEST_F(ContactTest, DestroyingTheOtherInsideEnterEndsItQuietly) {
    // Adds a second probe beside the fixture's and hooks that one. Once the frame has ended only
    // the volume's own collider is left, hence the collider count of 1 below.
    Probe(volume).On("OnTriggerEnter", [this](ContactProbe&) { Destroy(&ball); });
    MoveBall(0);
    Steps(4);
    EXPECT_EQ(log.Count("Volume.OnTriggerEnter:Ball"), 2);  // both probes of the volume
    EXPECT_EQ(log.Count("Ball.OnTriggerEnter:Volume"), 1);  // gone only at the frame's end
    EXPECT_EQ(log.Count("Volume.OnTriggerExit:Ball"), 0);
    EXPECT_EQ(log.Count("Volume.OnTriggerStay:Ball"), 0);
    EXPECT_EQ(PhysicsWorld::Of(engine).colliderCount(), 1u);
}

TEST_F(ContactTest, AVolumeSwitchedOffByItsFirstEnterHearsNoMore) {
    // Sits inside the volume from the start, so its enter falls in the same step as the ball's.
    GameObject& second = At("Second", {0, 0, 0});
    Ball(second, 0.5);
    Body(second, true);
    Probe(second);
    Probe(volume).On("OnTriggerEnter", [this](ContactProbe&) { volume.SetActive(false); });
    MoveBall(0);
    Steps(3);
    // One of the two bodies got in first; the other never reached a volume that had left.
    EXPECT_EQ(log.Count("Volume.OnTriggerEnter:Ball") + log.Count("Volume.OnTriggerEnter:Second"),
              2);  // the two probes, for the first body only
    // Not even the body that got in hears of it: the volume is told first and has left by the time
    // that body's turn comes.
    EXPECT_EQ(log.Count("Ball.OnTriggerEnter:Volume") + log.Count("Second.OnTriggerEnter:Volume"),
              0);
    EXPECT_TRUE(log.Only({"OnTriggerExit:Ball", "OnTriggerExit:Second"}).empty());
}

TEST_F(ContactTest, DisabledComponentsStillHearTriggers) {
    // Only the probe is disabled; the volume's collider stays on, and that is what keeps the
    // contact possible.
    volume.GetComponent<ContactProbe>()->SetEnabled(false);
    MoveBall(0);
    Steps(1);
    EXPECT_EQ(log.Count("Volume.OnTriggerEnter:Ball"), 1);
}

TEST_F(ContactTest, OnlyPairsWithABodyAndATriggerOrTwoSolidsWithADynamicBodyCallBack) {
    // The static kinds get a collider but no Rigidbody.
    enum Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic };
    struct Case {
        Kind a;
        Kind b;
        const char* expected;  // what A hears of B; null for nothing
    };
    const Case cases[] = {
        {StaticTrigger, Static, nullptr},
        {StaticTrigger, StaticTrigger, nullptr},
        {Static, Static, nullptr},
        {StaticTrigger, Kinematic, "A.OnTriggerEnter:B"},
        {StaticTrigger, Dynamic, "A.OnTriggerEnter:B"},
        {KinematicTrigger, Static, "A.OnTriggerEnter:B"},
        {KinematicTrigger, StaticTrigger, "A.OnTriggerEnter:B"},
        {KinematicTrigger, KinematicTrigger, "A.OnTriggerEnter:B"},
        {Kinematic, Static, nullptr},
        {Kinematic, Kinematic, nullptr},
        {Dynamic, Static, "A.OnCollisionEnter:B"},
        {Dynamic, Kinematic, "A.OnCollisionEnter:B"},
    };
    // The fixture's cube would overlap the pairs built around the origin and add lines of its own.
    volume.SetActive(false);
    ball.SetActive(false);
    auto make = [&](const char* name, Kind kind, double x) -> GameObject& {
        GameObject& o = At(name, {x, 0, 0});
        Box(o, {1, 1, 1}, kind == StaticTrigger || kind == KinematicTrigger);
        if (kind == Kinematic || kind == KinematicTrigger) Body(o, true);
        if (kind == Dynamic) Body(o, false, /*gravity=*/false);
        Probe(o);
        return o;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " with " << c.b);
        log.Clear();
        GameObject& a = make("A", c.a, 0);
        // Cubes 1 m wide with centres 0.9 m apart overlap by 0.1 m.
        GameObject& b = make("B", c.b, 0.9);
        Steps(1);
        if (c.expected) {
            EXPECT_EQ(log.Count(c.expected), 1);
            EXPECT_EQ(log.entries().size(), 2u);  // and B hears of A
        } else {
            EXPECT_TRUE(log.entries().empty());
        }
        Destroy(&a);
        Destroy(&b);
        // Runs a frame so that the destroyed pair is gone before the next one is built in the same
        // places.
        Frames(1, 0);
    }
}

TEST_F(ContactTest, ABallLandingOnTheFloorTellsBothSides) {
    volume.SetActive(false);
    ball.SetActive(false);
    GameObject& floor = Floor();
    Probe(floor);
    GameObject& rock = At("Rock", {0, 2, 0});
    Ball(rock, 0.5);
    Rigidbody& body = Body(rock);
    ContactProbe& rockProbe = Probe(rock);
    ContactProbe& floorProbe = *floor.GetComponent<ContactProbe>();
    Steps(60);
    // One line each over all 60 steps: a rock that bounced clear and landed again would add an
    // exit and another enter. This asserts, since the checks below mean nothing without a recorded
    // hit.
    ASSERT_EQ(log.entries(), (Log{"Floor.OnCollisionEnter:Rock", "Rock.OnCollisionEnter:Floor"}));

    const Collision& hit = rockProbe.lastCollision;
    EXPECT_EQ(hit.collider.get(), floor.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody.get(), nullptr);
    EXPECT_EQ(hit.gameObject(), &floor);
    // The normal points towards the side being told: up for the rock, down for the floor. The
    // relative velocity changes sign in the same way.
    EXPECT_NEAR(hit.normal.y, 1, 1e-3);
    EXPECT_NEAR(hit.point.y, 0, 0.05);
    // Fell about 1.5 m: it hits at some 5.4 m/s, and sees the floor come up at it.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81 * 1.5), 0.3);
    const Collision& felt = floorProbe.lastCollision;
    EXPECT_EQ(felt.rigidbody.get(), &body);
    EXPECT_NEAR(felt.normal.y, -1, 1e-3);
    EXPECT_NEAR(felt.relativeVelocity.y, -hit.relativeVelocity.y, 1e-9);

    log.Clear();
    rock.transform().SetPosition({0, 5, 0});
    body.velocity = Vector3::zero;
    Steps(1);
    EXPECT_EQ(log.entries(), (Log{"Floor.OnCollisionExit:Rock", "Rock.OnCollisionExit:Floor"}));
}

TEST_F(ContactTest, AColliderOnABodysChildTellsTheChildAndTheBody) {
    GameObject& car = At("Car", {-5, 0, 0});
    Body(car, true);
    Probe(car);
    GameObject& bumper = Create("Bumper", &car);
    Box(bumper, {1, 1, 1});
    Probe(bumper);
    ball.SetActive(false);
    Steps(1);
    car.transform().SetPosition({0, 0, 0});
    Steps(1);
    // The volume hears once, and of the object that holds the collider, not of the car. On the
    // other side the collider's object is told first, then the object with the body.
    EXPECT_EQ(log.entries(), (Log{"Volume.OnTriggerEnter:Bumper", "Bumper.OnTriggerEnter:Volume",
                                  "Car.OnTriggerEnter:Volume"}));
    EXPECT_EQ(bumper.GetComponent<BoxCollider>()->attachedRigidbody(),
              car.GetComponent<Rigidbody>());
}

TEST_F(ContactTest, ACollidersTagAndLayerAreItsObjects) {
    ball.SetTag("Player");
    ball.SetLayer(9);
    EXPECT_TRUE(ballCollider.CompareTag("Player"));
    EXPECT_EQ(ballCollider.tag(), "Player");
    EXPECT_EQ(ballCollider.layer(), 9);
    // A layer of 32 is refused, and the object keeps its 9.
    ball.SetLayer(32);
    EXPECT_EQ(ballCollider.layer(), 9);
}

}  // namespace
}  // namespace hl
