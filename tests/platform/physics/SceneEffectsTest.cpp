// The scene effect components: an explosion that pushes nearby dynamic bodies once per switch-on,
// and a steady spin in game time.
#include <gtest/gtest.h>

#include "platform/physics/ConstantSpin.h"
#include "platform/physics/ExplosionForce.h"
#include "platform/physics/PhysicsTest.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// Runs two components over frames: ExplosionForce, which gives bodies in reach one impulse in the
// step after it is switched on, and ConstantSpin, which turns its object by speed times scaled
// time. The crates have gravity off, so a velocity they gain comes from the blast.
class ExplosionForceTest : public PhysicsTest {
protected:
    Rigidbody& Crate(std::string name, const Vector3& position, bool kinematic = false) {
        GameObject& crate = At(std::move(name), position);
        Ball(crate, 0.25);
        return Body(crate, kinematic, /*gravity=*/false);
    }
};

TEST_F(ExplosionForceTest, PushesDynamicBodiesAwayOncePerSwitchOnFadingOverTheRadius) {
    Rigidbody& near = Crate("Near", {1, 0, 0});
    Rigidbody& far = Crate("Far", {0, 0, -3});
    Rigidbody& outside = Crate("Outside", {6, 0, 0});
    Rigidbody& fixed = Crate("Fixed", {-1, 0, 0}, /*kinematic=*/true);
    GameObject& bomb = At("Bomb", {0, 0, 0});
    // Switched off before the component is added, so the first two steps must pass without a push.
    bomb.SetActive(false);
    auto& blast = bomb.AddComponent<ExplosionForce>();
    blast.radius = 4;
    blast.force = 10;
    blast.upwardsModifier = 0;
    Steps(2);
    EXPECT_EQ(near.velocity, Vector3::zero);

    bomb.SetActive(true);
    EXPECT_TRUE(blast.pending());
    Steps(1);
    EXPECT_FALSE(blast.pending());
    // An impulse of force × (1 − distance / radius) on 1 kg.
    EXPECT_NEAR(near.velocity.x, 10 * (1 - 1.0 / 4), 1e-4);
    // Near gets 10 × 0.75 = 7.5 and far 10 × 0.25 = 2.5, while outside, at 6, is beyond the radius
    // of 4.
    EXPECT_NEAR(far.velocity.z, -10 * (1 - 3.0 / 4), 1e-4);
    EXPECT_EQ(outside.velocity, Vector3::zero);
    EXPECT_EQ(fixed.transform().position(), (Vector3{-1, 0, 0}));
    const Vector3 after = near.velocity;
    Steps(3);
    EXPECT_NEAR(near.velocity.x, after.x, 1e-4);

    // Switching the component alone arms it again. The near crate has drifted outwards by now, so
    // the second push is weaker than 7.5 and the check asks for just over 1.
    blast.SetEnabled(false);
    blast.SetEnabled(true);
    Steps(1);
    EXPECT_GT(near.velocity.x, after.x + 1);
}

TEST_F(ExplosionForceTest, TheUpwardsModifierLiftsWhatItPushes) {
    Rigidbody& crate = Crate("Crate", {2, 0, 0});
    GameObject& bomb = At("Bomb", {0, 0, 0});
    auto& blast = bomb.AddComponent<ExplosionForce>();
    blast.radius = 10;
    // The force keeps its default, so the checks compare directions, not strengths.
    blast.upwardsModifier = 2;
    Steps(1);
    EXPECT_GT(crate.velocity.x, 0);
    EXPECT_NEAR(crate.velocity.y, crate.velocity.x, 1e-4);  // from 2 m below: 45° up
}

using ConstantSpinTest = PhysicsTest;

TEST_F(ConstantSpinTest, TurnsAboutItsLocalAxisInGameTime) {
    GameObject& wheel = At("Wheel", {0, 0, 0});
    wheel.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    auto& spin = wheel.AddComponent<ConstantSpin>();
    spin.speed = 45;
    spin.axis = Vector3::up;
    Frames(8, 0.25);  // 2 s
    // 45 degrees a second for 2 s makes 90. Multiplying on the right turns about the wheel's own
    // up axis, which its starting rotation has tipped over; the reverse order would turn about the
    // parent's.
    const Quaternion expected =
        Quaternion::Euler(0, 0, 90) * Quaternion::AngleAxis(90, Vector3::up);
    EXPECT_NEAR(Quaternion::Angle(wheel.transform().localRotation(), expected), 0, 1e-6);

    Time::SetTimeScale(0);
    const Quaternion held = wheel.transform().localRotation();
    Frames(8, 0.25);
    EXPECT_EQ(wheel.transform().localRotation(), held);
}

}  // namespace
}  // namespace hl
