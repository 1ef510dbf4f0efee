// Scalar helpers and vectors: wrapping, angle arithmetic, tolerances, stepping and smooth-damp.
#include <gtest/gtest.h>

#include <cfloat>

#include "platform/math/Color.h"
#include "platform/math/MathPrinters.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace hl {
namespace {

// Pins down the scalar helpers and the vector, colour and rectangle types with inputs whose
// results can be worked out by hand. Many scalar tests loop over tables of Binary or Ternary rows,
// where the last field is the expected result and the others are the arguments in order. The
// smooth-damp tests instead feed each result, and the velocity that the call updates, back into
// the next call. EXPECT_EQ on vectors and colours goes through their tolerant ==, so tests that
// need an exact result compare components or lengths.
struct Binary {
    double a, b, expected;
};
struct Ternary {
    double a, b, c, expected;
};

// The result lies in [0, length) even for negative input: -725 over 360 gives -725 + 3 * 360 =
// 355. An exact multiple gives 0 rather than the length, and so does a length that is zero or
// negative.
TEST(Mathf, RepeatWrapsNegativesAndMultiplesIntoRange) {
    const Binary cases[] = {
        {5.0, 3.0, 2.0},        {-1.0, 3.0, 2.0},     {-3.0, 3.0, 0.0},
        {7.5, 2.5, 0.0},        {-0.5, 360.0, 359.5}, {720.0, 360.0, 0.0},
        {-725.0, 360.0, 355.0}, {4.0, 0.0, 0.0},      {4.0, -2.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Mathf::Repeat(c.a, c.b), c.expected) << c.a << " mod " << c.b;
    }
}

TEST(Mathf, PingPongBouncesBetweenZeroAndLength) {
    const Binary cases[] = {
        {0.0, 2.0, 0.0}, {1.0, 2.0, 1.0}, {2.0, 2.0, 2.0},  {3.0, 2.0, 1.0},
        {4.0, 2.0, 0.0}, {5.5, 2.0, 1.5}, {-1.0, 2.0, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Mathf::PingPong(c.a, c.b), c.expected) << c.a << " in " << c.b;
    }
}

// Results fall in (-180, 180]: a half turn comes out as +180, while 181 becomes 181 - 360 = -179.
TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
    const Binary cases[] = {
        {10.0, 350.0, -20.0}, {350.0, 10.0, 20.0},  {0.0, 180.0, 180.0},   {0.0, 181.0, -179.0},
        {720.0, 10.0, 10.0},  {0.0, -190.0, 170.0}, {1080.0, 1080.0, 0.0}, {-90.0, 90.0, 180.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Mathf::DeltaAngle(c.a, c.b), c.expected) << c.a << " to " << c.b;
    }
}

// The result is the start plus a clamped share of the shortest turn, left unwrapped: 350 to 10 is
// +20, so halfway is 360 rather than 0, and 0 to 270 is -90, so halfway is -45.
TEST(Mathf, LerpAngleCrossesZeroTheShortWayWithoutWrapping) {
    const Ternary cases[] = {
        {350.0, 10.0, 0.5, 360.0}, {10.0, 350.0, 0.5, 0.0}, {0.0, 270.0, 0.5, -45.0},
        {0.0, 90.0, 2.0, 90.0},    {0.0, 90.0, -1.0, 0.0},  {170.0, -170.0, 0.25, 175.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Mathf::LerpAngle(c.a, c.b, c.c), c.expected)
            << c.a << " to " << c.b << " at " << c.c;
    }
}

TEST(Mathf, LerpClampsAndInverseLerpInverts) {
    EXPECT_DOUBLE_EQ(Mathf::Lerp(0.0, 10.0, 1.5), 10.0);
    EXPECT_DOUBLE_EQ(Mathf::Lerp(0.0, 10.0, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(Mathf::Lerp(4.0, -6.0, 0.3), 1.0);
    EXPECT_DOUBLE_EQ(Mathf::LerpUnclamped(0.0, 10.0, 1.5), 15.0);
    EXPECT_DOUBLE_EQ(Mathf::InverseLerp(10.0, 20.0, 15.0), 0.5);
    EXPECT_DOUBLE_EQ(Mathf::InverseLerp(20.0, 10.0, 12.0), 0.8);
    EXPECT_DOUBLE_EQ(Mathf::InverseLerp(10.0, 20.0, 30.0), 1.0);
    // Equal ends leave no range to divide by, so the result is defined as 0.
    EXPECT_DOUBLE_EQ(Mathf::InverseLerp(5.0, 5.0, 3.0), 0.0);
    EXPECT_DOUBLE_EQ(Mathf::Clamp(-1.0, 0.0, 3.0), 0.0);
    EXPECT_DOUBLE_EQ(Mathf::Clamp(5.0, 0.0, 3.0), 3.0);
    // Sign has no zero case: both zeros count as positive.
    EXPECT_DOUBLE_EQ(Mathf::Sign(0.0), 1.0);
    EXPECT_DOUBLE_EQ(Mathf::Sign(-0.0), 1.0);
    EXPECT_DOUBLE_EQ(Mathf::Sign(-2.0), -1.0);
}

TEST(Mathf, MoveTowardsStopsAtTheTarget) {
    const Ternary cases[] = {
        {0.0, 10.0, 3.0, 3.0}, {0.0, 10.0, 20.0, 10.0}, {10.0, 0.0, 3.0, 7.0},
        {5.0, 5.0, 1.0, 5.0},  {0.0, 1.0, 1.0, 1.0},    {-2.0, -8.0, 10.0, -8.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Mathf::MoveTowards(c.a, c.b, c.c), c.expected)
            << c.a << " to " << c.b << " by " << c.c;
    }
}

// A partial step counts on from the start angle, 350 + 5 = 355, but once the step covers the whole
// 20 degree gap the target comes back as given: 10, not 370.
TEST(Mathf, MoveTowardsAngleStepsAcrossZero) {
    const Ternary cases[] = {
        {350.0, 10.0, 5.0, 355.0},
        {350.0, 10.0, 30.0, 10.0},
        {10.0, 350.0, 5.0, 5.0},
        {0.0, 180.0, 90.0, 90.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Mathf::MoveTowardsAngle(c.a, c.b, c.c), c.expected)
            << c.a << " to " << c.b << " by " << c.c;
    }
}

// The allowed gap grows with the inputs: at 1 a gap of 1e-7 passes and 2e-6 fails, while at 1e6
// half a unit passes and 2 fails. Against zero a purely relative gap would accept nothing but
// zero, so a tiny floor applies that admits 1e-45 but not 1e-40.
TEST(Mathf, ApproximatelyIsRelativeWithAFloorAtTheSmallestFloat) {
    struct Case {
        double a, b;
        bool equal;
    };
    const Case cases[] = {
        {1.0, 1.0 + 1e-7, true}, {1.0, 1.0 + 2e-6, false}, {1e6, 1e6 + 0.5, true},
        {1e6, 1e6 + 2.0, false}, {0.0, 0.0, true},         {0.0, 1e-45, true},
        {0.0, 1e-40, false},     {-3.0, 3.0, false},       {0.0, FLT_MIN, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}

struct DampCase {
    double current, target, smoothTime;
};

TEST(Mathf, SmoothDampSettlesOnTheTargetWithoutOvershoot) {
    const DampCase cases[] = {
        {0.0, 10.0, 0.3}, {5.0, -3.0, 1.0}, {0.0, 1.0, 0.0}, {2.0, 2.5, 0.05}};
    for (const auto& c : cases) {
        double value = c.current;
        double velocity = 0.0;
        // Multiplying by side lets the same two inequalities cover both directions: for 5 to -3 it
        // is -1, so staying above the target reads as <= 0.
        const double side = Mathf::Sign(c.target - c.current);
        // 1000 steps of 0.02 make 20 seconds, twenty times the longest smoothTime, which is ample
        // time to settle.
        for (int step = 0; step < 1000; ++step) {
            const double next = Mathf::SmoothDamp(value, c.target, velocity, c.smoothTime, 0.02);
            ASSERT_LE((next - c.target) * side, 0.0) << "passed the target at step " << step;
            ASSERT_GE((next - value) * side, 0.0) << "moved away at step " << step;
            value = next;
        }
        EXPECT_NEAR(value, c.target, 1e-9);
        EXPECT_NEAR(velocity, 0.0, 1e-6);
    }
}

// At 100 units a second, a 0.1 second step could carry the value far past a target 1 unit away.
// The velocity must drop to exactly 0 along with the snap, or the next call would start with the
// old speed.
TEST(Mathf, SmoothDampThatWouldOvershootReturnsTheTargetAndStops) {
    double velocity = 100.0;
    EXPECT_EQ(Mathf::SmoothDamp(0.0, 1.0, velocity, 1.0, 0.1), 1.0);
    EXPECT_EQ(velocity, 0.0);

    velocity = -100.0;
    EXPECT_EQ(Mathf::SmoothDamp(0.0, -1.0, velocity, 1.0, 0.1), -1.0);
    EXPECT_EQ(velocity, 0.0);
}

TEST(Mathf, SmoothDampOneStepMatchesHandComputedValues) {
    // smoothTime 0.5 and dt 0.1 give x = 0.4 and e = 1 / 1.49184.
    double velocity = 1.0;
    // With a rate of 2 / 0.5 = 4 and a start 10 below the target, the step term is (1 - 4 * 10) *
    // 0.1 = -3.9, giving 10 + (-10 - 3.9) / 1.49184 = 0.68265.
    EXPECT_NEAR(Mathf::SmoothDamp(0.0, 10.0, velocity, 0.5, 0.1), 0.6826469326469304, 1e-12);
    // The call above has replaced the velocity: (1 + 4 * 3.9) / 1.49184 = 11.1272.
    EXPECT_NEAR(velocity, 11.127198627198629, 1e-12);
}

// 50 steps of 0.02 last one second, so at a top speed of 5 the value may cover at most 5 units,
// however far off the target is.
TEST(Mathf, SmoothDampMaxSpeedLimitsProgress) {
    double value = 0.0;
    double velocity = 0.0;
    for (int step = 0; step < 50; ++step) {
        value = Mathf::SmoothDamp(value, 100.0, velocity, 1.0, 0.02, 5.0);
    }
    EXPECT_GT(value, 0.0);
    EXPECT_LE(value, 5.0);
    EXPECT_LE(velocity, 5.0 + 1e-9);
}

// The angle takes the shortest turn and is not wrapped on the way, so going from 350 to 10 ends at
// 370.
TEST(Mathf, SmoothDampAngleTurnsAcrossZero) {
    double angle = 350.0;
    double velocity = 0.0;
    const double first = Mathf::SmoothDampAngle(angle, 10.0, velocity, 0.2, 0.02);
    EXPECT_GT(first, 350.0);
    angle = first;
    for (int step = 0; step < 500; ++step) {
        angle = Mathf::SmoothDampAngle(angle, 10.0, velocity, 0.2, 0.02);
    }
    EXPECT_NEAR(angle, 370.0, 1e-9);
}

// The braced vectors need their own parentheses, because the macro would otherwise split them at
// the commas.
TEST(Vector3, EqualityToleratesDistancesBelowOneHundredThousandth) {
    const Vector3 p{1.0, -2.0, 3.0};
    EXPECT_EQ(p, p + (Vector3{0.9e-5, 0.0, 0.0}));
    EXPECT_EQ(p, p + (Vector3{0.0, 0.0, -0.9e-5}));
    EXPECT_NE(p, p + (Vector3{2e-5, 0.0, 0.0}));
    EXPECT_NE(p, p + (Vector3{0.0, 1.5e-5, 1.5e-5}));
    EXPECT_EQ((Vector2{1.0, 1.0}), (Vector2{1.0, 1.0 + 0.9e-5}));
    EXPECT_NE((Vector2{1.0, 1.0}), (Vector2{1.0, 1.0 + 2e-5}));
}

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
    EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), (Vector3{-3, 6, -3}));
}

TEST(Vector3, NormalizedOfATinyVectorIsZero) {
    EXPECT_EQ((Vector3{3.0, 0.0, 4.0}).normalized(), (Vector3{0.6, 0.0, 0.8}));
    const Vector3 tiny = Vector3{1e-6, 0.0, 0.0}.normalized();
    // Checked by length because == would accept a vector 1e-6 long as zero, and a result returned
    // unscaled would go unnoticed.
    EXPECT_DOUBLE_EQ(tiny.sqrMagnitude(), 0.0);
    EXPECT_DOUBLE_EQ((Vector3{2e-5, 0.0, 0.0}).normalized().magnitude(), 1.0);
}

TEST(Vector3, AnglesInDegrees) {
    EXPECT_DOUBLE_EQ(Vector3::Angle(Vector3::forward, Vector3::right), 90.0);
    EXPECT_DOUBLE_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180.0);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0, 1e-12);
    EXPECT_DOUBLE_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0);
    EXPECT_DOUBLE_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0);
    EXPECT_DOUBLE_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0);
    EXPECT_DOUBLE_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0);
}

TEST(Vector3, ProjectionsAndClamping) {
    EXPECT_EQ(Vector3::Project({3, 4, 5}, {0, 2, 0}), (Vector3{0, 4, 0}));
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, {0, 7, 0}), (Vector3{3, 0, 5}));
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up), (Vector3{1, 1, 0}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 30, 40}, 5.0), (Vector3{0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 10.0), (Vector3{0, 3, 4}));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {-1, 0.5, 2}), (Vector3{-1, 1, 6}));
}

TEST(Vector3, MoveTowardsStepsAlongTheLineAndLandsOnTheTarget) {
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {0, 0, 10}, 3.0), (Vector3{0, 0, 3}));
    // The offset (3, 4, 0) is 5 long, so a step of 2.5 goes halfway.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {4, 5, 1}, 2.5), (Vector3{2.5, 3, 1}));
    const Vector3 target{0.3, -7.0, 2.0};
    const Vector3 reached = Vector3::MoveTowards({0.0, -6.0, 2.0}, target, 100.0);
    // Comparing plain doubles makes the landing exact; == on the vectors would tolerate a near
    // miss.
    EXPECT_EQ(reached.x, target.x);
    EXPECT_EQ(reached.y, target.y);
    EXPECT_EQ(reached.z, target.z);
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLengthWithClampedT) {
    const Vector3 a{2, 0, 0};
    const Vector3 b{0, 0, 4};
    // Direction and length blend separately: halfway between lengths 2 and 4 is 3, and the 90
    // degree turn is halved to 45.
    const Vector3 half = Vector3::Slerp(a, b, 0.5);
    EXPECT_NEAR(half.magnitude(), 3.0, 1e-12);
    EXPECT_NEAR(Vector3::Angle(half, a), 45.0, 1e-9);
    EXPECT_NEAR(Vector3::Angle(half, b), 45.0, 1e-9);
    EXPECT_EQ(Vector3::Slerp(a, b, 1.7), b);
    EXPECT_EQ(Vector3::Slerp(a, b, -0.5), a);
    EXPECT_NEAR(Vector3::Angle(Vector3::SlerpUnclamped(a, b, 2.0), a), 180.0, 1e-6);

    // Opposite directions have no single plane to turn in, so the test asks only for unit length
    // and a right angle to forward.
    const Vector3 across = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5);
    EXPECT_NEAR(across.magnitude(), 1.0, 1e-12);
    EXPECT_NEAR(Vector3::Dot(across, Vector3::forward), 0.0, 1e-12);

    EXPECT_EQ(Vector3::Slerp(Vector3::zero, b, 0.25), (Vector3{0, 0, 1}));
}

TEST(Vector3, SmoothDampReachesTheTargetWithoutOvershoot) {
    const Vector3 target{3.0, -1.0, 8.0};
    Vector3 position{-2.0, 4.0, 0.0};
    Vector3 velocity;
    // A point in space has no single side of the target to stay on, so the check is that the
    // distance never grows.
    double distance = Vector3::Distance(position, target);
    for (int step = 0; step < 1000; ++step) {
        position = Vector3::SmoothDamp(position, target, velocity, 0.4, 0.02);
        const double next = Vector3::Distance(position, target);
        ASSERT_LE(next, distance) << "moved away at step " << step;
        distance = next;
    }
    EXPECT_LT(distance, 1e-9);
    EXPECT_LT(velocity.magnitude(), 1e-6);

    Vector3 fast{0.0, 0.0, 100.0};
    EXPECT_EQ(Vector3::SmoothDamp(Vector3::zero, Vector3::forward, fast, 1.0, 0.1),
              Vector3::forward);
    EXPECT_EQ(fast, Vector3::zero);
}

TEST(Color, LerpClampsAndEqualityTolerates) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5), (Color{0.5, 0.5, 0.5, 1.0}));
    EXPECT_EQ(Color::Lerp(Color::clear, Color::red, 3.0), Color::red);
    EXPECT_EQ(Color::white, (Color{1.0, 1.0, 1.0 - 0.9e-5, 1.0}));
    EXPECT_NE(Color::white, (Color{1.0, 1.0, 1.0, 1.0 - 2e-5}));
}

// The viewport spans x from 0.5 to 1 and y from 0 to 1. Its left edge belongs to it and its right
// edge does not, so a point on the border of two adjoining rectangles is in just one of them.
TEST(Rect, ContainsIsClosedAtMinAndOpenAtMax) {
    const Rect viewport{0.5, 0.0, 0.5, 1.0};
    EXPECT_TRUE(viewport.Contains({0.5, 0.0}));
    EXPECT_TRUE(viewport.Contains({0.75, 0.5}));
    EXPECT_FALSE(viewport.Contains({1.0, 0.5}));
    EXPECT_FALSE(viewport.Contains({0.25, 0.5}));
    // Negative sizes still cover an area: this one spans 0 to 1 on both axes.
    EXPECT_TRUE((Rect{1.0, 1.0, -1.0, -1.0}).Contains({0.5, 0.5}));
    EXPECT_TRUE(viewport.Overlaps({0.9, 0.9, 1.0, 1.0}));
    EXPECT_FALSE(viewport.Overlaps({0.0, 0.0, 0.5, 1.0}));
}

}  // namespace
}  // namespace hl
