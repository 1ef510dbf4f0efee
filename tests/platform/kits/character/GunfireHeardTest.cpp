// Gunfire heard: the player's weapon and an enemy's gun play their generated shots, and a hit that
// lands plays its sound on the character hit, mixed offline with the listener beside the player.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/EnemyShooter.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/PlayerShooter.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/kits/character/WeaponStats.h"
#include "platform/render/Camera.h"
#include "support/sound/MixTest.h"

namespace hl {
namespace {

// The player at the origin with a pistol that fires every 0.5 s, an enemy 10 m ahead, and the
// camera 2 m behind the player.
class GunfireHeardTest : public MixTest {
protected:
    GunfireHeardTest() : player(Create("Player")), enemy(Create("Guard")) {
        Create("Camera").AddComponent<Camera>().transform().SetPosition({0, 1.5, -2});
        player.SetTag("Player");
        GameObject& pistol = Create("Pistol", &player);
        weapon = &pistol.AddComponent<WeaponStats>();
        weapon->fireInterval = 0.5;
        input = &player.AddComponent<PlayerWeaponInput>();
        input->weapons.push_back(&pistol);
        input->SelectWeaponNumber(1);
        playerSound = &player.AddComponent<AudioSource>();
        shooter = &player.AddComponent<PlayerShooter>();
        shooter->weaponInput = input;
        shooter->audioSource = playerSound;
        playerHealth = &player.AddComponent<HealthComponent>();
        playerHealth->audioSource = playerSound;
        playerHealth->Health = playerHealth->MaxHealth = 1000;
        enemy.SetTag("Enemy");
        enemy.transform().SetPosition({0, 0, 10});
        enemySound = &enemy.AddComponent<AudioSource>();
        enemyHealth = &enemy.AddComponent<HealthComponent>();
        enemyHealth->Health = enemyHealth->MaxHealth = 1000;
        enemyHealth->audioSource = enemySound;
    }

    // The mix around each half-second beat from `start`: loud at the beat, quiet before the next.
    void ExpectHeardOnEachBeat(double start, int beats, const char* what) const {
        const SoundMeasure m = Measure();
        for (int i = 0; i < beats; ++i) {
            const double at = start + 0.5 * i;
            SCOPED_TRACE(testing::Message() << what << ": beat at " << at << " s");
            EXPECT_GT(m.Rms(at, at + 0.06), 0.01) << "heard";
            EXPECT_LT(m.Rms(at + 0.3, at + 0.45), m.Rms(at, at + 0.06) / 10)
                << "gone before the next";
        }
    }

    GameObject& player;
    GameObject& enemy;
    WeaponStats* weapon = nullptr;
    PlayerWeaponInput* input = nullptr;
    PlayerShooter* shooter = nullptr;
    AudioSource* playerSound = nullptr;
    AudioSource* enemySound = nullptr;
    HealthComponent* playerHealth = nullptr;
    HealthComponent* enemyHealth = nullptr;
};

TEST_F(GunfireHeardTest, EachShotOfTheWeaponInHandAndEachHitOnTheEnemyIsHeard) {
    struct Case {
        const char* what;
        const char* shot;  // the weapon's shotSound; null: none
        const char* hit;   // the enemy's hitSound; null: none
    };
    const Case cases[] = {{"the shot", "PistolShot", nullptr},
                          {"the hit", nullptr, "EnemyHit"},
                          {"neither", nullptr, nullptr}};
    for (const Case& c : cases) {
        weapon->shotSound = c.shot ? Clip(c.shot) : nullptr;
        enemyHealth->hitSound = c.hit ? Clip(c.hit) : nullptr;
        Run(0.5);
        const double start = Now();
        shooter->HoldFire(true);
        Run(1.5);
        shooter->HoldFire(false);
        Run(0.5);
        const SoundMeasure m = Measure();
        EXPECT_LT(m.Rms(start - 0.4, start), 1e-4) << c.what << ": silent before the trigger";
        if (c.shot || c.hit)
            ExpectHeardOnEachBeat(start, 3, c.what);
        else
            EXPECT_LT(m.Rms(start, Now()), 1e-4) << "nothing to hear";
        EXPECT_LT(m.Rms(Now() - 0.3, Now()), 1e-4)
            << c.what << ": silent once the trigger is let go";
    }
}

TEST_F(GunfireHeardTest, AnEnemysShotsAndTheirHitsOnThePlayerAreHeard) {
    TraceRecorder trace;
    engine.trace().AddSink(trace);
    auto& gun = enemy.AddComponent<EnemyShooter>();
    gun.fireInterval = 0.5;
    gun.hitChance = 1;
    gun.audioSource = enemySound;
    gun.shotSound = Clip("EnemyShot");
    gun.SetEnabled(false);  // the beat starts over at the new interval
    gun.SetEnabled(true);
    playerHealth->hitSound = Clip("PlayerHit");
    Run(2.47);  // the first shot a full interval after the enemy became active
    engine.trace().RemoveSink(trace);
    EXPECT_LT(Measure().Rms(0.05, 0.45), 1e-4) << "silent before the first shot";
    ExpectHeardOnEachBeat(0.5, 4, "the enemy's shots");
    int shots = 0, hits = 0;
    for (const TraceEvent& e : trace.events) {
        if (e.kind != "audio" || e.data.value("op", "") != "oneshot") continue;
        shots += e.data.value("clip", "") == "EnemyShot";
        hits += e.data.value("clip", "") == "PlayerHit";
    }
    EXPECT_EQ(shots, 4);
    EXPECT_EQ(hits, 4) << "every shot hit";
}

}  // namespace
}  // namespace hl
