// The kit's health: every hit reaches the overridable damage step once with its damage, the
// kit's own step clamps and kills, and changes of health are reported only when they are changes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/HealthComponent.h"

namespace hl {

// A game's extension of the health component, as the game writes one: it keeps what Deal gets.
class DealRecorder final : public HealthComponent {
    HL_COMPONENT(DealRecorder)

    void Deal(double amount) override { dealt.push_back(amount); }

    // The override stores the amount and doesn't call the kit's own step, so Health never drops
    // here and hits can follow one another without the character dying.
    std::vector<double> dealt;
};

// DealRecorder declares no TakeHit of its own, so the call by name in the first test has to find
// the method through the base named here.
HL_REFLECT(DealRecorder, HealthComponent) {}

namespace {

class HealthComponentTest : public CharacterKitTest {
protected:
    // Leaves the component at its defaults, which later tests count on: full health is 100, so a
    // hit of 10 reports 90.
    HealthComponent& Character(const char* name = "Guard") {
        return Create(name).AddComponent<HealthComponent>();
    }
    // Keeps the order of the trace, so a report that is missing, doubled or out of place changes
    // the vector.
    [[nodiscard]] std::vector<double> ReportedValues() const {
        std::vector<double> out;
        for (const TraceEvent& e : Events("health")) out.push_back(e.data["value"].get<double>());
        return out;
    }
};

TEST_F(HealthComponentTest, EveryHitReachesTheOverridingDealOnceWithItsDamage) {
    auto& health = Create("Player").AddComponent<DealRecorder>();
    health.TakeHit(10);
    health.TakeHit(2.5);
    ASSERT_TRUE(health.CallMethod("TakeHit", 7.0)) << "a scene binding reaches the same handling";
    EXPECT_EQ(health.dealt, (std::vector<double>{10, 2.5, 7}));
}

// Both reasons to ignore a hit are set at once. A check for either in TakeHit, ahead of Deal,
// would leave the list empty and take the decision away from the game's override.
TEST_F(HealthComponentTest, HitsOnADeadOrShieldedCharacterStillReachDealWhichDecides) {
    auto& health = Create("Player").AddComponent<DealRecorder>();
    health.Health = 0;
    health.IsTakingDamage = false;
    health.TakeHit(5);
    EXPECT_EQ(health.dealt, std::vector<double>{5});
}

// The override has no check of its own, so an empty list shows that the refusal comes before Deal.
// Each refused hit warns separately, hence two warnings.
TEST_F(HealthComponentTest, DamageThatIsNotANumberIsRefusedWithAWarning) {
    auto& health = Create("Player").AddComponent<DealRecorder>();
    health.TakeHit(std::numeric_limits<double>::quiet_NaN());
    health.TakeHit(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(health.dealt.empty());
    EXPECT_EQ(Events("warning").size(), 2u);
}

struct DealCase {
    const char* name;
    double health;
    double multiplier;
    bool takingDamage;
    // Taken as damage, so a negative amount heals.
    double amount;
    double expectedHealth;
    bool expectedAlive;  // the motor's state afterwards
};

// GoogleTest calls this to describe the parameter when a case fails.
void PrintTo(const DealCase& c, std::ostream* os) {
    *os << c.name;
}

class KitDeal : public HealthComponentTest, public ::testing::WithParamInterface<DealCase> {};

// Health is set directly and only then hit, so the motor can only be killed by the hit itself, not
// by the starting value.
TEST_P(KitDeal, ClampsToTheRangeAndKillsTheMotorAtZero) {
    const DealCase& c = GetParam();
    HealthComponent& health = Character();
    CharacterMotor& motor = health.gameObject().AddComponent<CharacterMotor>();
    health.MaxHealth = 100;
    health.Health = c.health;
    health.DamageMultiplier = c.multiplier;
    health.IsTakingDamage = c.takingDamage;

    health.TakeHit(c.amount);

    // Compared exactly: the rows use values a double holds without rounding, such as 30 * 0.5 =
    // 15.
    EXPECT_EQ(health.Health, c.expectedHealth);
    EXPECT_EQ(motor.isAlive(), c.expectedAlive);
}

// The new health is health - amount * multiplier, held between 0 and 100: 100 - 30 * 2 = 40, 20 -
// 50 = -30 stops at 0, and 90 + 50 = 140 stops at 100. In AlreadyDeadIgnoresHits the motor stays
// alive because health was set to 0 by assignment and the ignored hit never reaches the kill.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitDeal,
    ::testing::Values(DealCase{"PlainHit", 100, 1, true, 30, 70, true},
                      DealCase{"MultiplierScalesTheHit", 100, 2, true, 30, 40, true},
                      DealCase{"HalvedHit", 100, 0.5, true, 30, 85, true},
                      DealCase{"ExactlyLethal", 10, 1, true, 10, 0, false},
                      DealCase{"OverkillStopsAtZero", 20, 1, true, 50, 0, false},
                      DealCase{"HealingStopsAtMaximum", 90, 1, true, -50, 100, true},
                      DealCase{"NotTakingDamage", 100, 1, false, 30, 100, true},
                      DealCase{"AlreadyDeadIgnoresHits", 0, 1, true, 30, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthComponentTest, ADeathWithoutAMotorOnlyEmptiesHealth) {
    HealthComponent& health = Character();
    health.TakeHit(500);
    EXPECT_EQ(health.Health, 0);
    EXPECT_EQ(health.motor(), nullptr);
}

// The other object's motor exists first, so a search wider than the own object would return it.
// The second lookup must find the motor added since, so an earlier null may not be remembered.
TEST_F(HealthComponentTest, MotorIsTheOneOnTheSameObject) {
    HealthComponent& health = Character("Guard");
    Create("Other").AddComponent<CharacterMotor>();
    EXPECT_EQ(health.motor(), nullptr);
    auto& own = health.gameObject().AddComponent<CharacterMotor>();
    EXPECT_EQ(health.motor(), &own);
}

TEST_F(HealthComponentTest, ReportsHealthOnlyWhenItDiffersFromTheLastReport) {
    HealthComponent& health = Character("Guard");
    health.TakeHit(10);            // 90: reported
    health.TakeHit(0);             // still 90: nothing
    health.NotifyHealthChanged();  // still 90: nothing
    health.IsTakingDamage = false;
    health.TakeHit(10);  // ignored: nothing
    // The assignment alone reports nothing. The next notification compares 50 with the 90 reported
    // last and sends it.
    health.Health = 50;  // set by code, reported at the next notification
    health.NotifyHealthChanged();
    health.IsTakingDamage = true;
    health.TakeHit(80);  // 0
    health.TakeHit(10);  // dead: nothing

    EXPECT_EQ(ReportedValues(), (std::vector<double>{90, 50, 0}));
    EXPECT_EQ(Events("health").front().data["path"], "Guard");
}

// Health is still at its starting 100, yet the first call reports it, since there is no earlier
// report to compare with. The second call finds 100 already reported and stays silent.
TEST_F(HealthComponentTest, TheFirstNotificationAlwaysReports) {
    HealthComponent& health = Character();
    health.NotifyHealthChanged();
    health.NotifyHealthChanged();
    EXPECT_EQ(ReportedValues(), std::vector<double>{100});
}

}  // namespace
}  // namespace hl
