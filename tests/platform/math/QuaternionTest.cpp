// Rotations: the left-handed turn directions, Euler order and read-back, blends and look rotations.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/MathPrinters.h"
#include "platform/math/Quaternion.h"

namespace hl {
namespace {

// Checks rotations largely by turning known vectors and comparing where they land, which holds
// whatever sign the components carry. EXPECT_EQ on quaternions uses an equality that tells q from
// -q but lets tiny turns pass, so tests where either sign is a right answer use SameTurn instead.
// Quaternions hold half the angle, so kHalf, the sine and cosine of 45 degrees, is the component
// size of a quarter turn.
const double kHalf = std::sqrt(0.5);

// The same turn, whichever of q and −q represents it.
bool SameTurn(Quaternion a, Quaternion b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and fabs
    // drops the sign. Above 1 - 1e-9 the two are less than about 0.005 degrees apart. Both
    // arguments must have unit length.
    return std::fabs(Quaternion::Dot(a, b)) > 1.0 - 1e-9;
}

TEST(Quaternion, PositiveTurnsFollowTheLeftHandedAxes) {
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right);
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::right) * Vector3::forward, Vector3::down);
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::forward) * Vector3::right, Vector3::up);
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
    EXPECT_EQ(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);
}

TEST(Quaternion, ComponentsOfQuarterTurns) {
    EXPECT_EQ(Quaternion::Euler(0, 90, 0), (Quaternion{0, kHalf, 0, kHalf}));
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::right), (Quaternion{kHalf, 0, 0, kHalf}));
    EXPECT_EQ(Quaternion::AngleAxis(-90, {0, 0, 3}), (Quaternion{0, 0, -kHalf, kHalf}));
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, EulerTurnsAboutZThenXThenY) {
    struct Case {
        Vector3 angles, input, expected;
    };
    // The last row tells the order apart: z takes right to up and x then takes up to forward,
    // whereas x first would leave right alone and end at up.
    const Case cases[] = {
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{90, 90, 0}, Vector3::up, Vector3::right},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{0, 90, 90}, Vector3::forward, Vector3::right},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quaternion::Euler(c.angles) * c.input, c.expected);
    }
}

TEST(Quaternion, EulerEqualsSuccessiveTurnsAboutFixedAxes) {
    const Vector3 angleSets[] = {{30, 45, 60}, {-20, 170, 5}, {75, -100, 250}, {0, 0, 33}};
    const Vector3 probes[] = {Vector3::forward, Vector3::up, {1, -2, 0.5}};
    for (const auto& a : angleSets) {
        for (const auto& v : probes) {
            // Turns the vector one axis at a time, innermost z first, so the expected value does
            // not depend on the product of two quaternions.
            const Vector3 stepwise = Quaternion::AngleAxis(a.y, Vector3::up) *
                                     (Quaternion::AngleAxis(a.x, Vector3::right) *
                                      (Quaternion::AngleAxis(a.z, Vector3::forward) * v));
            EXPECT_EQ(Quaternion::Euler(a) * v, stepwise);
        }
    }
}

TEST(Quaternion, EulerAnglesReadBackNormalized) {
    struct Case {
        Vector3 input, expected;
    };
    // A pitch of 100 reads back as 80 with half turns in y and z, which is the same rotation. The
    // last row guards the upper bound: -1e-15 + 360 rounds to 360 itself, yet the reading must
    // stay below 360.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},       {{0, 0, 0}, {0, 0, 0}},
        {{350, 200, 10}, {350, 200, 10}},   {{80, 359, 181}, {80, 359, 181}},
        {{300, 45, 270}, {300, 45, 270}},   {{0, 180, 0}, {0, 180, 0}},
        {{89, 10, 20}, {89, 10, 20}},       {{45, 90, 0}, {45, 90, 0}},
        {{-30, -45, -60}, {330, 315, 300}}, {{370, 725, -0.0}, {10, 5, 0}},
        {{100, 0, 0}, {80, 180, 180}},      {{0, -1e-15, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 e = Quaternion::Euler(c.input).eulerAngles();
        for (double angle : {e.x, e.y, e.z}) {
            EXPECT_GE(angle, 0.0);
            EXPECT_LT(angle, 360.0);
        }
        // Compared as turns, so that a reading just under 360 counts as close to 0.
        EXPECT_NEAR(Mathf::DeltaAngle(e.x, c.expected.x), 0.0, 1e-7) << c.input.x;
        EXPECT_NEAR(Mathf::DeltaAngle(e.y, c.expected.y), 0.0, 1e-7) << c.input.y;
        EXPECT_NEAR(Mathf::DeltaAngle(e.z, c.expected.z), 0.0, 1e-7) << c.input.z;
    }
}

// At a pitch of 90 or 270 the y and z turns share one line, so only their combination can be
// recovered, and it all goes into y. {90, 30, 20} is the same rotation as {90, 10, 0}, and {270,
// 30, 20} the same as {270, 50, 0}, so the check rebuilds the rotation instead of comparing
// angles.
TEST(Quaternion, EulerAnglesAtGimbalLockStillRebuildTheRotation) {
    const Vector3 locked[] = {{90, 30, 20}, {270, 30, 20}, {90, 0, 0}, {-90, 200, 45}};
    for (const auto& angles : locked) {
        const Quaternion q = Quaternion::Euler(angles);
        const Vector3 e = q.eulerAngles();
        EXPECT_DOUBLE_EQ(e.z, 0.0);
        EXPECT_TRUE(SameTurn(Quaternion::Euler(e), q)) << angles.x << " " << angles.y;
    }
}

TEST(Quaternion, ComposingAppliesTheRightOperandFirst) {
    const Quaternion a = Quaternion::Euler(10, 70, -30);
    const Quaternion b = Quaternion::AngleAxis(50, {1, 1, 0});
    const Vector3 v{0.3, -1.0, 2.0};
    EXPECT_EQ((a * b) * v, a * (b * v));
    EXPECT_EQ(Quaternion::Inverse(a) * (a * v), v);
    EXPECT_EQ(a * Quaternion::Inverse(a), Quaternion::identity);
    // The squared length is 0.36 + 2.56 = 2.92, not 1. Negating x, y and z alone would leave 2.92
    // in the check below, so Inverse must also divide by it.
    const Quaternion scaled{0.0, 0.6, 0.0, 0.8 * 2.0};
    const Quaternion inverse = Quaternion::Inverse(scaled);
    EXPECT_NEAR(Quaternion::Dot(inverse * scaled, Quaternion::identity), 1.0, 1e-12);
}

TEST(Quaternion, EqualityUsesTheDotProductAndTellsSignsApart) {
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    const Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    EXPECT_NE(q, negated);
    EXPECT_DOUBLE_EQ(Quaternion::Angle(q, negated), 0.0);
    // A turn of 0.01 degrees still counts as equal and 0.2 does not, so EXPECT_EQ on quaternions
    // in the other tests cannot catch errors as small as the first.
    EXPECT_EQ(q, Quaternion::AngleAxis(0.01, Vector3::up) * q);
    EXPECT_NE(q, Quaternion::AngleAxis(0.2, Vector3::up) * q);
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::AngleAxis(35, {1, 2, 3}) * q), 35.0, 1e-9);
}

TEST(Quaternion, SlerpTakesTheShortArcAndClampsT) {
    const Quaternion target = Quaternion::AngleAxis(90, Vector3::up);
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity, target, 0.5),
              Quaternion::AngleAxis(45, Vector3::up));
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity, target, 2.0), target);
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity, target, -1.0), Quaternion::identity);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity,
                                  Quaternion::SlerpUnclamped(Quaternion::identity, target, 1.5)),
                135.0, 1e-9);

    // This is the same turn as target with the opposite sign, so its dot product with identity is
    // negative. Blending without flipping it would go the long way round and land 135 degrees in
    // the other direction instead of at 45.
    const Quaternion far{-target.x, -target.y, -target.z, -target.w};
    EXPECT_TRUE(SameTurn(Quaternion::Slerp(Quaternion::identity, far, 0.5),
                         Quaternion::AngleAxis(45, Vector3::up)));
    EXPECT_EQ(Quaternion::Lerp(Quaternion::identity, target, 0.5),
              Quaternion::AngleAxis(45, Vector3::up));
    EXPECT_EQ(Quaternion::Lerp(Quaternion::identity, target, 7.0), target);
    // Equal ends have no angle between them, where weights divided by its sine would be 0 / 0.
    EXPECT_EQ(Quaternion::Slerp(target, target, 0.3), target);
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    struct Case {
        Quaternion from, to;
        double maxDegrees;
        Quaternion expected;
    };
    const Quaternion up90 = Quaternion::AngleAxis(90, Vector3::up);
    const Quaternion tilted = Quaternion::Euler(30, 0, 0);
    // A step larger than the gap stops at the target. In the last row the two poses differ by a 90
    // degree turn about the world's up, so 45 degrees of it gives Euler(30, 45, 0).
    const Case cases[] = {
        {Quaternion::identity, up90, 30, Quaternion::AngleAxis(30, Vector3::up)},
        {Quaternion::identity, up90, 90, up90},
        {Quaternion::identity, up90, 500, up90},
        {up90, Quaternion::identity, 60, Quaternion::AngleAxis(30, Vector3::up)},
        {tilted, tilted, 5, tilted},
        {tilted, Quaternion::Euler(30, 90, 0), 45, Quaternion::Euler(30, 45, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quaternion::RotateTowards(c.from, c.to, c.maxDegrees), c.expected)
            << c.maxDegrees;
    }
}

TEST(Quaternion, LookRotationTurnsForwardAndKeepsUpTowardUp) {
    struct Case {
        Vector3 forward, up, expectedRight, expectedUp;
    };
    // Forward is matched fully, and up only as far as that allows: for {0, 1, 1}, removing the
    // part of up along forward leaves (0, 0.5, -0.5), which normalizes to (0, kHalf, -kHalf).
    // Neither input needs unit length.
    const Case cases[] = {
        {Vector3::right, Vector3::up, Vector3::back, Vector3::up},
        {Vector3::back, Vector3::up, Vector3::left, Vector3::up},
        {Vector3::back, Vector3::down, Vector3::right, Vector3::down},
        {Vector3::forward, Vector3::down, Vector3::left, Vector3::down},
        {{0, 1, 1}, Vector3::up, Vector3::right, {0, kHalf, -kHalf}},
        {{1, 0, 1}, {0, 2, 0}, {kHalf, 0, -kHalf}, Vector3::up},
        {{0, 0, 1}, {1, 0, 0}, Vector3::down, Vector3::right},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_EQ(q * Vector3::forward, c.forward.normalized());
        EXPECT_EQ(q * Vector3::right, c.expectedRight);
        EXPECT_EQ(q * Vector3::up, c.expectedUp);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0, 1e-12);
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
}

TEST(Quaternion, LookRotationRebuildsARotationFromItsForwardAndUp) {
    // Large turns exercise every way of reading a quaternion off the basis.
    const Vector3 axes[] = {Vector3::right, Vector3::up, Vector3::forward, {1, -2, 0.5}};
    for (const auto& axis : axes) {
        // At 180 degrees w is 0, so reading the other components by dividing by w would fail. With
        // the three main axes, x, y and z take turns as the only large component.
        for (double angle : {30.0, 150.0, -170.0, 180.0}) {
            const Quaternion q = Quaternion::AngleAxis(angle, axis);
            const Quaternion rebuilt =
                Quaternion::LookRotation(q * Vector3::forward, q * Vector3::up);
            EXPECT_TRUE(SameTurn(rebuilt, q)) << angle << " about " << axis.x << "," << axis.y;
        }
    }
}

TEST(Quaternion, LookRotationOfDegenerateDirections) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    // Straight up and straight down are parallel to the default up, which then cannot fix the
    // roll; the expected answer is a plain pitch about right.
    EXPECT_TRUE(
        SameTurn(Quaternion::LookRotation({0, 5, 0}), Quaternion::AngleAxis(-90, Vector3::right)));
    EXPECT_TRUE(
        SameTurn(Quaternion::LookRotation({0, -1, 0}), Quaternion::AngleAxis(90, Vector3::right)));
}

TEST(Quaternion, FromToRotationTurnsOneDirectionOntoTheOther) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {
        {Vector3::right, Vector3::up}, {Vector3::forward, Vector3::back},
        {Vector3::up, Vector3::down},  {Vector3::forward, {0, 0, 7}},
        {{1, 2, 3}, {-2, 0.5, 1}},     {Vector3::down, {0, -1, 1e-7}},
        {{1, 1, 0}, {-1, -1, 1e-9}},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_EQ(q * c.from.normalized(), c.to.normalized());
        // The smallest turn is about the common perpendicular, which it leaves in place.
        const Vector3 axis = Vector3::Cross(c.from, c.to);
        // On a shorter axis == would pass whatever the turn was, since the axis and its image both
        // lie within its tolerance. Only the first row and the {1, 2, 3} row are long enough to be
        // checked here.
        if (axis.magnitude() > 1e-6) {
            EXPECT_EQ(q * axis, axis);
        }
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

}  // namespace
}  // namespace hl
