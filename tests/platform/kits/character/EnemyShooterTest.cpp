// The template enemy: it shoots at the player on its interval of game time, hits as the seeded
// random source decides, faces the player, and stops when either side is dead or out of reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/EnemyShooter.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/math/MathPrinters.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// A player at the origin and an enemy 10 m ahead of it, both with health and a motor.
class EnemyShooterTest : public CharacterKitTest {
protected:
    EnemyShooterTest()
        : player(Create("Player")),
          enemy(Create("Enemy")),
          playerHealth(player.AddComponent<HealthComponent>()),
          enemyHealth(enemy.AddComponent<HealthComponent>()),
          enemyMotor(enemy.AddComponent<CharacterMotor>()) {
        player.SetTag("Player");
        player.AddComponent<CharacterMotor>();
        playerHealth.Health = playerHealth.MaxHealth = 1000;
        enemy.transform().SetPosition({0, 0, 10});
        shooter = &enemy.AddComponent<EnemyShooter>();
    }

    // A new interval, with the beat started over as when the enemy becomes active.
    void Rearm(double interval) {
        shooter->fireInterval = interval;
        shooter->SetEnabled(false);
        shooter->SetEnabled(true);
    }
    // The game times of the shots so far.
    [[nodiscard]] std::vector<double> ShotTimes() const {
        std::vector<double> out;
        for (const TraceEvent& e : Events("shot")) out.push_back(e.t);
        return out;
    }

    GameObject& player;
    GameObject& enemy;
    HealthComponent& playerHealth;
    HealthComponent& enemyHealth;
    CharacterMotor& enemyMotor;
    EnemyShooter* shooter = nullptr;
};

TEST_F(EnemyShooterTest, FiresEveryIntervalOfGameTime) {
    Frames(20);  // 5 s
    EXPECT_EQ(ShotTimes(), (std::vector<double>{1.5, 3.0, 4.5}));
    const TraceEvent shot = Events("shot").front();
    EXPECT_EQ(shot.data["path"], "Enemy");
    EXPECT_EQ(shot.data["target"], "Player");
    EXPECT_EQ(shot.data["damage"], 10);
}

TEST_F(EnemyShooterTest, FiresOnGameTimeAtHalfSpeed) {
    Time::SetTimeScale(0.5);
    Frames(20);  // 2.5 s of game time
    EXPECT_EQ(ShotTimes(), std::vector<double>{1.5});
}

TEST_F(EnemyShooterTest, NeverFiresWhileTimeIsStopped) {
    Time::SetTimeScale(0);
    Frames(40);
    EXPECT_TRUE(ShotTimes().empty());
}

TEST_F(EnemyShooterTest, HitsAsTheSeededRandomSourceDecides) {
    Rearm(0.25);  // one shot a frame
    Frames(24);

    Random same(1);  // the engine's seed
    std::vector<bool> expected;
    for (int i = 0; i < 24; ++i) expected.push_back(same.value() < 0.5);
    std::vector<bool> hits;
    for (const TraceEvent& e : Events("shot")) hits.push_back(e.data["hit"].get<bool>());
    ASSERT_EQ(hits, expected);

    const auto landed = std::count(hits.begin(), hits.end(), true);
    EXPECT_GT(landed, 0);
    EXPECT_LT(landed, 24);
    EXPECT_EQ(playerHealth.Health, 1000 - 10.0 * static_cast<double>(landed));
}

TEST_F(EnemyShooterTest, HitChanceZeroAlwaysMissesAndOneAlwaysHits) {
    Rearm(0.25);
    shooter->hitChance = 0;
    Frames(8);
    EXPECT_EQ(playerHealth.Health, 1000);
    shooter->hitChance = 1;
    shooter->damage = 7;
    Frames(8);
    EXPECT_EQ(playerHealth.Health, 1000 - 8 * 7);
    EXPECT_EQ(Events("shot").size(), 16u);
}

TEST_F(EnemyShooterTest, StopsOnceThePlayerIsDead) {
    playerHealth.Health = 100;
    shooter->hitChance = 1;
    shooter->damage = 40;
    Frames(40);  // 100 − 40 − 40 − 40 leaves 0 at the third shot
    EXPECT_EQ(ShotTimes(), (std::vector<double>{1.5, 3.0, 4.5}));
    EXPECT_EQ(playerHealth.Health, 0);
}

TEST_F(EnemyShooterTest, StopsOnceItsOwnHealthIsGone) {
    Frames(6);
    enemyHealth.TakeHit(1000);
    Frames(20);
    EXPECT_EQ(ShotTimes(), std::vector<double>{1.5});
}

TEST_F(EnemyShooterTest, StopsOnceItsMotorIsDead) {
    Frames(6);
    enemyMotor.Die();
    Frames(20);
    EXPECT_EQ(ShotTimes(), std::vector<double>{1.5});
    EXPECT_EQ(enemyHealth.Health, 100);
}

TEST_F(EnemyShooterTest, ShootsOnlyWithinRange) {
    enemy.transform().SetPosition({0, 0, 30});
    Frames(6);
    EXPECT_EQ(ShotTimes().size(), 1u);
    enemy.transform().SetPosition({0, 0, 30.5});
    Frames(12);
    EXPECT_EQ(ShotTimes().size(), 1u);
}

TEST_F(EnemyShooterTest, ASkippedShotIsNotSavedUp) {
    enemy.transform().SetPosition({0, 0, 50});
    Frames(8);  // the shot due at 1.5 s is out of range
    enemy.transform().SetPosition({0, 0, 10});
    Frames(8);
    EXPECT_EQ(ShotTimes(), std::vector<double>{3.0});
}

TEST_F(EnemyShooterTest, HoldsFireWhileThePlayerIsInactive) {
    player.SetActive(false);
    Frames(12);
    EXPECT_TRUE(ShotTimes().empty());
    player.SetActive(true);
    Frames(6);
    EXPECT_EQ(ShotTimes(), std::vector<double>{4.5});
}

TEST_F(EnemyShooterTest, FacesThePlayer) {
    player.transform().SetPosition({10, 0, 10});  // to the enemy's right
    Frames(8);
    EXPECT_EQ(enemyMotor.aimTarget(), (Vector3{10, 0, 10}));
    EXPECT_GT(Vector3::Dot(enemy.transform().forward(), Vector3::right), 0.999);
}

TEST_F(EnemyShooterTest, AnIntervalThatIsNotPositiveIsWarnedAboutAndNeverFires) {
    GameObject& other = Create("Other");
    other.SetActive(false);
    auto& broken = other.AddComponent<EnemyShooter>();
    broken.fireInterval = 0;
    other.SetActive(true);
    shooter->SetEnabled(false);
    Frames(12);
    EXPECT_TRUE(ShotTimes().empty());
    EXPECT_EQ(Events("warning").size(), 1u);
}

}  // namespace
}  // namespace hl
