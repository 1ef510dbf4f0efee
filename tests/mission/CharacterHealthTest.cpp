// Health outcomes: ignored and clamped hits, the player's death, enemy rewards and kill counts,
// bosses, the slow-motion finishing shot and dropped pickups, with the real mission controller,
// experience logic and wave director around them.
#include <gtest/gtest.h>

#include "gameplay/BulletMover.h"
#include "menu/XPManager.h"
#include "mission/DirectorFixture.h"
#include "mission/GameManager.h"
#include "platform/kits/DamageIndicatorHud.h"
#include "platform/kits/ProgressBar.h"
#include "profile/PlayerPrefHandler.h"

namespace hl::test {
namespace {

class HealthTest : public DirectorTest {
protected:
    static constexpr int kXpPerKill = 25;

    HealthTest() {
        // Three waves, because the slow-motion test advances the checkpoint twice and ends at
        // index 2.
        BuildDirector({Wave(5, 0, false), Wave(5, 0, false), Wave(5, 0, false)});
        pauseBtn = &Create("PauseBtn");
        instructionPanel = &Create("InstructionPanel");
        tpsCanvas = &Create("TpsCanvas");
        failPanel = &CreateInactive("MissionFailPanel");
        killEffect = &CreateInactive("KillEffectImg");
        // Built inactive and switched on once the fields are set, so code that runs on activation
        // finds its references in place. The XPManager below follows the same order.
        GameObject& gmObject = CreateInactive("GameManager");
        auto& gm = gmObject.AddComponent<GameManager>();
        gm.pauseBtn = pauseBtn;
        gm.instructionPanel = instructionPanel;
        gm.tpsCanvas = tpsCanvas;
        gm.missionFailPanel = failPanel;
        gm.killEffectImg = killEffect;
        gmObject.SetActive(true);

        GameObject& xpObject = CreateInactive("XPManager");
        xpObject.AddComponent<XPManager>().xpAmount = kXpPerKill;
        xpObject.SetActive(true);

        hud = &Create("Hud").AddComponent<DamageIndicatorHud>();
        cashTemplate = &Template("Cash");
        weaponTemplate = &Template("WeaponPickup");
        bulletTemplate = &Template("Bullet");
        // Set on the template, so the bullet cloned from it carries a BulletMover whose target the
        // slow-motion test can inspect.
        bulletTemplate->AddComponent<BulletMover>().speed = 10;
        Frames(1);
    }

    // A character with a motor (unless told otherwise), an XP flourish and a health bar.
    CharacterHealth& Character(std::string name, double health, Vector3 at = Vector3::zero,
                               bool withMotor = true) {
        GameObject& object = Create(std::move(name), nullptr, at);
        if (withMotor) object.AddComponent<CharacterMotor>();
        auto& h = object.AddComponent<CharacterHealth>();
        h.Health = health;
        // A fixed maximum of 100 makes the bar easy to predict: 20 health reads as 0.2. The
        // starting health may be lower, as it is in these tests.
        h.MaxHealth = 100;
        // The name parameter has been moved from by now, so the helper objects take theirs from
        // the object itself.
        GameObject& bar = Create(object.name() + "Bar");
        bar.AddComponent<ProgressBar>();
        h.healthBar = &bar;
        // Starts inactive so that a test can tell from activeSelf whether the death switched it
        // on.
        h.xpAnim = &CreateInactive(object.name() + "Xp");
        return h;
    }
    // Needs a health bar object with a ProgressBar on it, which Character provides; the result is
    // dereferenced without a check.
    [[nodiscard]] static ProgressBar& Bar(const CharacterHealth& h) {
        return *h.healthBar->GetComponent<ProgressBar>();
    }
    [[nodiscard]] EnemySpawnManager& Director() const { return *EnemySpawnManager::instance.get(); }

    GameObject* pauseBtn = nullptr;
    GameObject* instructionPanel = nullptr;
    GameObject* tpsCanvas = nullptr;
    GameObject* failPanel = nullptr;
    GameObject* killEffect = nullptr;
    DamageIndicatorHud* hud = nullptr;
    GameObject* cashTemplate = nullptr;
    GameObject* weaponTemplate = nullptr;
    GameObject* bulletTemplate = nullptr;
};

struct IgnoredHit {
    const char* name;
    double health;
    bool takingDamage;
};

class IgnoredHits : public HealthTest, public ::testing::WithParamInterface<IgnoredHit> {};

TEST_P(IgnoredHits, ChangeNothingAndReportNothing) {
    CharacterHealth& enemy = Character("Guard", GetParam().health);
    enemy.isEnemy = true;
    enemy.IsTakingDamage = GetParam().takingDamage;
    // Taken after the character is built, so its set-up events do not count. An equal total
    // afterwards means the hit left no trace event of any kind.
    const std::size_t eventsBefore = trace.events.size();
    enemy.TakeHit(40);
    EXPECT_DOUBLE_EQ(enemy.Health, GetParam().health);
    EXPECT_EQ(trace.events.size(), eventsBefore);
    EXPECT_EQ(Director().enemyKilled, 0);
}

// Each case turns off one condition alone: the first can take damage but has no health, the second
// has health but is not taking damage. Either is enough to ignore the hit.
INSTANTIATE_TEST_SUITE_P(Cases, IgnoredHits,
                         ::testing::Values(IgnoredHit{"AtZeroHealth", 0, true},
                                           IgnoredHit{"NotTakingDamage", 50, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HealthTest, HitsAreScaledAndHealthNeverGoesBelowZero) {
    CharacterHealth& enemy = Character("Guard", 30);
    enemy.isEnemy = true;
    enemy.DamageMultiplier = 2;
    // 5 doubled takes 30 down to 20, which is 0.2 of the maximum. The next hit is worth 2000 and
    // stops at exactly zero, still counting one kill.
    enemy.TakeHit(5);
    EXPECT_DOUBLE_EQ(enemy.Health, 20);
    EXPECT_DOUBLE_EQ(Bar(enemy).value(), 0.2);
    enemy.TakeHit(1000);
    EXPECT_EQ(enemy.Health, 0.0);
    EXPECT_EQ(Bar(enemy).value(), 0.0);
    EXPECT_EQ(Director().enemyKilled, 1);
}

TEST_F(HealthTest, ThePlayersDeathSlowsTimeBeforeTheMissionFailsAndGivesNoRewards) {
    PlayerPrefHandler::SetXP(0);
    CharacterHealth& player = Character("Hero", 50);
    player.isPlayer = true;
    player.DamageMultiplier = 0.5;
    // The HUD keeps its own health figure, so it is set to match the player. A hit of 30 at
    // multiplier 0.5 takes off 15 and leaves 35; the raw damage would have left 20.
    hud->Setup(50, 100);
    player.TakeHit(30);
    EXPECT_DOUBLE_EQ(hud->health(), 35) << "the HUD is told of the scaled damage";
    player.TakeHit(200);

    // The positions in the trace give the order of the two effects. The assertions on both come
    // first, since comparing them means nothing if either event is absent.
    const long slowMotion = IndexOf("timescale", "value", 0.25);
    const long failed = IndexOf("analytics", "name", "Chapter_1_Failed");
    ASSERT_GE(slowMotion, 0);
    ASSERT_GE(failed, 0) << "MissionFail ran";
    EXPECT_LT(slowMotion, failed);
    EXPECT_FALSE(pauseBtn->activeSelf());
    EXPECT_FALSE(player.motor()->isAlive());
    EXPECT_TRUE(Events("device").empty()) << "no vibration";
    EXPECT_FALSE(killEffect->activeSelf()) << "no kill flash";
    EXPECT_EQ(PlayerPrefHandler::GetXP(), 0) << "no experience";
    EXPECT_EQ(Director().enemyKilled, 0);

    // At scale 0.25 these two seconds amount to half a second of game time. The fail panel is up
    // by then and nothing has reset the scale.
    RunFor(2);
    EXPECT_DOUBLE_EQ(Time::timeScale(), 0.25);
    EXPECT_TRUE(failPanel->activeSelf());
}

class EnemyDeath : public HealthTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EnemyDeath, FlashesGrantsExperienceOnceCountsOneKillAndRemovesTheBodyAfterSixSeconds) {
    const bool vibrate = GetParam();
    // Set before the hit, because the death reads the setting at that moment to decide on
    // vibration.
    SettingsManager::lastIsVibrate = vibrate;
    PlayerPrefHandler::SetXP(0);
    CharacterHealth& enemy = Character("Guard", 10);
    enemy.isEnemy = true;
    GameObject* body = &enemy.gameObject();
    enemy.TakeHit(10);
    EXPECT_EQ(Events("device").size(), vibrate ? 1u : 0u);
    EXPECT_TRUE(killEffect->activeSelf());
    EXPECT_TRUE(enemy.xpAnim->activeSelf());
    // Exactly one grant of 25 on top of zero, so a death that paid out twice would show 50.
    EXPECT_EQ(PlayerPrefHandler::GetXP(), kXpPerKill);
    EXPECT_EQ(Director().enemyKilled, 1);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    EXPECT_DOUBLE_EQ(Time::timeScale(), 1);

    // The reference turns false once the object is destroyed, whereas the enemy variable and the
    // raw pointer must not be used after that. The two runs bracket the removal, ending one frame
    // before six seconds and one frame after.
    const Ref<GameObject> ref = body;
    RunFor(6 - kFrame);
    EXPECT_TRUE(ref);
    RunFor(2 * kFrame);
    EXPECT_FALSE(ref) << "removed 6 s of game time after the death";
}

INSTANTIATE_TEST_SUITE_P(Vibration, EnemyDeath, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(HealthTest, ABossEnemyAdvancesTheCheckpointAndThenCountsItsKillThere) {
    CharacterHealth& boss = Character("Boss", 10);
    boss.isEnemy = true;
    boss.isBossEnemy = true;
    // The order matters: the advance from checkpoint 0 to 1 resets the kill counter, so counting
    // first would leave it at 0 instead of 1.
    boss.TakeHit(10);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    EXPECT_EQ(Director().enemyKilled, 1) << "counted after the advance reset the counter";
}

TEST_F(HealthTest, APoliceOfficerCountsTowardThePoliceWave) {
    Director().chapters[0].checkPoints[0].totalPolice = 3;
    CharacterHealth& officer = Character("Officer", 10);
    officer.isPolice = true;
    // 10 - 4 leaves 6 of 100, a bar of 0.06. The second hit brings health to exactly zero, which
    // already counts as a death.
    officer.TakeHit(4);
    EXPECT_DOUBLE_EQ(Bar(officer).value(), 0.06);
    officer.TakeHit(6);
    EXPECT_EQ(Director().policeKilled, 1);
    EXPECT_EQ(Director().enemyKilled, 0);
}

TEST_F(HealthTest, TheSlowMotionShotDefersTheDeathUntilOnLastEnemyDeath) {
    GameObject& gunParent = Create("Gun", nullptr, Vector3{0, 1, 0});
    GameObject& muzzle = Create("Muzzle", &gunParent);
    // A non-zero offset and a turn make the bullet checks meaningful: a bullet left at the origin
    // or unrotated would fail them.
    muzzle.transform().SetLocalPosition(Vector3{0, 0, 2});
    muzzle.transform().SetLocalEulerAngles(Vector3{0, 90, 0});
    CharacterHealth& boss = Character("Boss", 10, Vector3{0, 0, 20});
    boss.isEnemy = true;
    boss.isBossEnemy = true;
    boss.isSlowMoEffect = true;
    boss.slowMoBullet = bulletTemplate;
    boss.startPoint = &muzzle.transform();

    boss.TakeHit(50);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1) << "advanced at the killing hit";
    EXPECT_DOUBLE_EQ(Time::timeScale(), 0.5);
    // The flag is used up by the shot, so it no longer marks this boss for a slow-motion death.
    EXPECT_FALSE(boss.isSlowMoEffect);
    EXPECT_TRUE(boss.motor()->isAlive()) << "lies down only later";
    EXPECT_EQ(Director().enemyKilled, 1);
    GameObject* bullet = muzzle.FindChild("Bullet(Clone)");
    ASSERT_NE(bullet, nullptr) << "the bullet is a child of the start point";
    // The muzzle's own local position is used again as the bullet's local position beneath it, so
    // the bullet sits two units along the turned muzzle's forward axis, not at its origin.
    EXPECT_EQ(bullet->transform().localPosition(), (Vector3{0, 0, 2}));
    EXPECT_TRUE(bullet->transform().rotation() == muzzle.transform().rotation());
    EXPECT_EQ(bullet->GetComponent<BulletMover>()->target.get(), &boss.gameObject());

    const Ref<GameObject> body = &boss.gameObject();
    RunFor(10);
    EXPECT_TRUE(body) << "not removed while the motor still reports it alive";

    boss.OnLastEnemyDeath();
    EXPECT_FALSE(boss.motor()->isAlive());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 2) << "and again when the death is finished";
    EXPECT_DOUBLE_EQ(Time::timeScale(), 0.5) << "the time scale is not restored here";
    // At half speed this run covers about 3 s of game time, short of the six the body stays. The
    // second run brings the total to 12 s and two frames, or 6 s and one frame of game time.
    RunFor(6 + 2 * kFrame);  // game time: twice as long in real time at 0.5
    EXPECT_TRUE(body);
    RunFor(6);
    EXPECT_FALSE(body);
}

TEST_F(HealthTest, PickupsAppearAtHeightTwoWhereverTheCharacterFell) {
    CharacterHealth& enemy = Character("Guard", 10, Vector3{3, 7, -4});
    enemy.isEnemy = true;
    enemy.isCashPickup = true;
    enemy.cashPickup = cashTemplate;
    enemy.isWeaponPickup = true;
    enemy.weaponPickup = weaponTemplate;
    enemy.TakeHit(10);
    // Looks among root objects, so the pickups must not be parented to the body, and exactly one
    // of each is expected. X and Z come from the character, while its height of 7 is replaced by
    // 2.
    const auto cash = RootsNamed("Cash(Clone)");
    const auto weapon = RootsNamed("WeaponPickup(Clone)");
    ASSERT_EQ(cash.size(), 1u);
    ASSERT_EQ(weapon.size(), 1u);
    EXPECT_EQ(cash[0]->transform().position(), (Vector3{3, 2, -4}));
    EXPECT_EQ(weapon[0]->transform().position(), (Vector3{3, 2, -4}));
}

TEST_F(HealthTest, ACharacterWithoutAMotorLosesHealthButHasNoDeathOutcomes) {
    CharacterHealth& dummy = Character("Dummy", 10, Vector3::zero, false);
    dummy.isEnemy = true;
    dummy.isBossEnemy = true;
    // The boss flag is set so that a death outcome would also move the checkpoint. Health is
    // clamped at zero as usual, but without a motor no kill, advance or flash follows.
    dummy.TakeHit(20);
    EXPECT_EQ(dummy.Health, 0.0);
    EXPECT_EQ(Director().enemyKilled, 0);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    EXPECT_FALSE(killEffect->activeSelf());
}

}  // namespace
}  // namespace hl::test
