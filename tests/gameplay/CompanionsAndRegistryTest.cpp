// The shield-enemy flag, the companion follow and the timed removal of short-lived objects.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/CheckAI.h"
#include "gameplay/CompanionScript.h"
#include "gameplay/DestroyGameobjectManager.h"
#include "mission/MissionFixture.h"

namespace hl::test {
namespace {

using RegistryTest = MissionTest;

// Tries out a static shield flag, a companion that closes in on the player and a timed removal,
// each on objects in a simulated scene. Section and Removal add their component to an object that
// was created inactive, fill in its fields and only then activate it, because activation is what
// sets the flag or starts an effect's countdown. The flag is static and so shared by the sections,
// while the other two components work for their own object alone.
CheckAI& Section(GameObject& object, bool shields) {
    auto& section = object.AddComponent<CheckAI>();
    section.generateShieldEnemy = shields;
    object.SetActive(true);
    return section;
}

// Activating a shield section sets the flag and deactivating one clears it, with no count of how
// many are active.
TEST_F(RegistryTest, TheShieldFlagFollowsTheLastShieldSectionThatChanged) {
    GameObject& first = CreateInactive("FirstSection");
    GameObject& second = CreateInactive("SecondSection");
    GameObject& plain = CreateInactive("PlainSection");
    Section(first, true);
    EXPECT_TRUE(CheckAI::isShieldEnemy);
    Section(second, true);
    first.SetActive(false);
    EXPECT_FALSE(CheckAI::isShieldEnemy) << "cleared although the second section is still active";

    // Switching the second section off and on sets the flag again, so the plain section has
    // something it could wrongly clear.
    second.SetActive(false);
    second.SetActive(true);
    ASSERT_TRUE(CheckAI::isShieldEnemy);
    Section(plain, false);
    plain.SetActive(false);
    EXPECT_TRUE(CheckAI::isShieldEnemy) << "a section without shields never touches the flag";
}

struct FollowCase {
    const char* name;
    // The share of the remaining way covered in one frame, held between 0 and 1. With the goal at
    // (10, 1, 0), 0.5 gives (5, 0.5, 0), and 3 lands on the goal just as 1 does.
    double smoothSpeed;
    Vector3 expected;  // after one frame, from (0, 0, 0) toward (10, 0, 0) + (0, 1, 0)
};

class CompanionFollow : public MissionTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CompanionFollow, CoversItsFractionOfTheRemainingDistanceEachFrame) {
    Create("Player", nullptr, Vector3{10, 0, 0}).SetTag("Player");
    auto& companion = Create("Companion").AddComponent<CompanionScript>();
    companion.smoothSpeed = GetParam().smoothSpeed;
    companion.offset = Vector3{0, 1, 0};
    Frames(1);
    EXPECT_EQ(companion.transform().position(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompanionFollow,
                         ::testing::Values(FollowCase{"Snaps", 1, Vector3{10, 1, 0}},
                                           FollowCase{"Freezes", 0, Vector3{0, 0, 0}},
                                           FollowCase{"Half", 0.5, Vector3{5, 0.5, 0}},
                                           FollowCase{"ClampedAboveOne", 3, Vector3{10, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// At half the way per frame the companion goes from 0 to 5 and then from 5 to 7.5. The second step
// happens with the player inactive, which shows that the target found earlier is kept.
TEST_F(RegistryTest, ACompanionLooksAtThePlayerAndKeepsTheLastOneFound) {
    GameObject& player = Create("Player", nullptr, Vector3{0, 0, 10});
    player.SetTag("Player");
    auto& companion = Create("Companion").AddComponent<CompanionScript>();
    companion.smoothSpeed = 0.5;
    Frames(1);
    EXPECT_EQ(companion.transform().forward(), Vector3::forward) << "turned toward the player";
    EXPECT_EQ(companion.rotationTarget.get(), &player);

    player.SetActive(false);  // no active object tagged "Player" now
    Frames(1);
    EXPECT_EQ(companion.target.get(), &player);
    EXPECT_EQ(companion.transform().position(), (Vector3{0, 0, 7.5})) << "still following it";
}

TEST_F(RegistryTest, ACompanionWithNoPlayerEverFoundStaysWhereItIs) {
    auto& companion =
        Create("Companion", nullptr, Vector3{1, 2, 3}).AddComponent<CompanionScript>();
    companion.smoothSpeed = 1;
    Frames(3);
    EXPECT_EQ(companion.transform().position(), (Vector3{1, 2, 3}));
}

DestroyGameobjectManager& Removal(GameObject& object, int interval, bool particle) {
    auto& removal = object.AddComponent<DestroyGameobjectManager>();
    removal.interval = interval;
    removal.isParticleEffect = particle;
    object.SetActive(true);
    return removal;
}

TEST_F(RegistryTest, AnEffectIsRemovedItsIntervalAfterItAppearsEvenWhileStillActive) {
    GameObject& effect = CreateInactive("Effect");
    Removal(effect, 3, true);
    // The Ref turns false once the object is removed, whereas the plain reference must not be used
    // after that.
    const Ref<GameObject> ref = &effect;
    RunFor(3 - kFrame);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(effect.activeSelf());
    RunFor(2 * kFrame);
    EXPECT_FALSE(ref);
}

// The countdown starts when the object is hidden, at 5 seconds. It is shown again at 6 and still
// removed at 7, so activation does not cancel a removal that is already due.
TEST_F(RegistryTest, AnObjectIsRemovedItsIntervalAfterItDisappearsAndShowingItAgainDoesNotSaveIt) {
    GameObject& debris = CreateInactive("Debris");
    Removal(debris, 2, false);
    const Ref<GameObject> ref = &debris;
    RunFor(5);
    ASSERT_TRUE(ref) << "an object that is not an effect stays while active";
    debris.SetActive(false);
    RunFor(1);
    debris.SetActive(true);
    RunFor(1 - kFrame);
    EXPECT_TRUE(ref);
    RunFor(2 * kFrame);
    EXPECT_FALSE(ref);
}

// The five paused seconds count for nothing: after the pause the effect still gets its whole
// interval of one second.
TEST_F(RegistryTest, TheRemovalWaitsInGameTime) {
    GameObject& effect = CreateInactive("Effect");
    Removal(effect, 1, true);
    const Ref<GameObject> ref = &effect;
    Time::SetTimeScale(0);
    RunFor(5);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1);
    RunFor(1 + kFrame);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace hl::test
