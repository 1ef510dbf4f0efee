// What a hit and a death of a character set in motion. Only here do kills reach the director,
// the police waves, the experience grant and the player's mission fail.
#include "mission/CharacterHealth.h"

#include <cmath>
#include <string>

#include "gameplay/BulletMover.h"
#include "menu/SettingsManager.h"
#include "menu/XPManager.h"
#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/kits/DamageIndicatorHud.h"
#include "platform/kits/ProgressBar.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/math/Mathf.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// At this scale one second of game time lasts four real seconds.
constexpr double kPlayerDeathScale = 0.25;

void Warn(const std::string& message) {
    Engine::current().trace().Warning(message);
}

// The damage indicator is a HUD of the scene, not part of the character: the first one found.
DamageIndicatorHud* FindDamageIndicator() {
    return Engine::current().activeScene().FindComponent<DamageIndicatorHud>();
}

}  // namespace

// Applies one hit and, if it empties the health, runs the whole death in order: motor or
// slow-motion bullet, then the mission fail or the kill's rewards, then the director's count. With
// Health 30, an amount of 20 and a multiplier of 2, the damage is 40 and Health stops at 0.
void CharacterHealth::Deal(double amount) {
    // A character at zero ignores further hits, which keeps a death from being rewarded and
    // counted twice when several bullets land together.
    if (Health <= 0 || !IsTakingDamage) return;
    const double damage = amount * DamageMultiplier;
    Health = Mathf::Clamp(Health - damage, 0, MaxHealth);

    if (isEnemy || isPolice) {
        // The bar takes whole numbers, so a living character with 0.4 health left shows 0.
        if (auto* bar = healthBar ? healthBar->GetComponent<ProgressBar>() : nullptr)
            bar->SetValue(static_cast<int>(std::lround(Health)),
                          static_cast<int>(std::lround(MaxHealth)));
        else
            Warn(gameObject().path() + ": CharacterHealth.healthBar has no ProgressBar");
    }
    if (isPlayer) {
        // Looked up at the first hit and kept, so later hits skip the scene search.
        if (!damageIndicator_) damageIndicator_ = FindDamageIndicator();
        if (damageIndicator_)
            damageIndicator_->OnHit(DamageRecord{damage, nullptr});
        else
            Warn("CharacterHealth: no DamageIndicatorHud in the scene");
    }
    // Sent after the new Health is stored and before any death handling, so listeners see the
    // final value first.
    NotifyHealthChanged();
    if (Health > 0) return;

    CharacterMotor* characterMotor = motor();
    if (!characterMotor) return;

    // Here the motor is not told to die yet: the character stands while the bullet flies at it,
    // and OnLastEnemyDeath makes the motor die. Health is already 0, so hits in between are
    // ignored.
    if (isSlowMoEffect) {
        isSlowMoEffect = false;
        FireSlowMoBullet();
        Time::SetTimeScale(kSlowMoScale);
    } else {
        characterMotor->Die();
    }

    if (isPlayer) {
        // Set after the branch above, so for the player this scale replaces the slow-motion one.
        Time::SetTimeScale(kPlayerDeathScale);
        if (auto* gm = GameManager::instance.get())
            gm->MissionFail();
        else
            Warn("CharacterHealth: no GameManager in the scene to fail the mission");
    } else {
        if (SettingsManager::IsVibrationOn()) Device::Vibrate();
        if (auto* gm = GameManager::instance.get())
            gm->ActivateKillEffectImg();
        else
            Warn("CharacterHealth: no GameManager in the scene for the kill flash");
        if (xpAnim) xpAnim->SetActive(true);
        if (auto* xp = XPManager::instance.get())
            xp->UpdateXP();
        else
            Warn("CharacterHealth: no XPManager in the scene to grant experience");
        if (isCashPickup) DropPickup(cashPickup, "cashPickup");
        if (isWeaponPickup) DropPickup(weaponPickup, "weaponPickup");
        if (isBossEnemy) AdvanceCheckpoint();
        // After a slow-motion shot the motor still counts as alive, so this call leaves the
        // character in place for the bullet.
        RemoveIfDead();
    }

    if (isEnemy || isPolice) {
        auto* director = EnemySpawnManager::instance.get();
        if (!director) {
            Warn("CharacterHealth: no EnemySpawnManager in the scene to count the kill");
            return;
        }
        // Two separate tests, so a character flagged as both enemy and police is counted in both
        // tallies.
        if (isEnemy) director->EnemyKilled();
        if (isPolice) director->OnPoliceKilled();
    }
}

// Completes a death that Deal left open for the slow-motion bullet. Die must come before
// RemoveIfDead, which does nothing while the motor is alive.
void CharacterHealth::OnLastEnemyDeath() {
    CharacterMotor* characterMotor = motor();
    if (!characterMotor) {
        Warn(gameObject().path() + ": CharacterHealth.OnLastEnemyDeath without a CharacterMotor");
        return;
    }
    characterMotor->Die();
    if (isBossEnemy) AdvanceCheckpoint();
    RemoveIfDead();
}

void CharacterHealth::FireSlowMoBullet() {
    if (!slowMoBullet || !startPoint) {
        Warn(gameObject().path() + ": CharacterHealth.slowMoBullet or startPoint is not set");
        return;
    }
    GameObject& bullet = Instantiate(*slowMoBullet, &startPoint->gameObject());
    // The start point's own local position, now taken relative to the start point itself.
    bullet.transform().SetLocalPosition(startPoint->localPosition());
    // World rotation, so the bullet faces the way the start point does whatever rotation its
    // prefab carries.
    bullet.transform().SetRotation(startPoint->rotation());
    if (auto* mover = bullet.GetComponent<BulletMover>())
        mover->target = &gameObject();
    else
        Warn(gameObject().path() + ": CharacterHealth.slowMoBullet has no BulletMover");
}

void CharacterHealth::DropPickup(const Ref<GameObject>& pickup, const char* field) {
    if (!pickup) {
        Warn(gameObject().path() + ": CharacterHealth." + field + " is not set");
        return;
    }
    // Only x and z come from the character. The height is fixed, so a pickup from a body at y 3
    // still appears at kPickupHeight.
    const Vector3 here = transform().position();
    GameObject& copy = Instantiate(*pickup);
    copy.transform().SetPosition(Vector3{here.x, kPickupHeight, here.z});
}

void CharacterHealth::AdvanceCheckpoint() {
    if (auto* director = EnemySpawnManager::instance.get())
        director->ActivateNextCheckpoint();
    else
        Warn("CharacterHealth: no EnemySpawnManager in the scene to advance the checkpoint");
}

// Destruction is delayed by kCorpseSeconds, which leaves the body in the scene for that time after
// death.
void CharacterHealth::RemoveIfDead() {
    if (CharacterMotor* characterMotor = motor(); characterMotor && !characterMotor->isAlive())
        Destroy(&gameObject(), kCorpseSeconds);
}

HL_REFLECT(CharacterHealth, HealthComponent) {
    HL_FIELDS(isPlayer, isEnemy, isCompanion, isPolice, isBossEnemy, healthBar, xpAnim,
              isCashPickup, cashPickup, isWeaponPickup, weaponPickup, isSlowMoEffect, slowMoBullet,
              startPoint);
    HL_METHODS(OnLastEnemyDeath);
}

}  // namespace hl
