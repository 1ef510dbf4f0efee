// The game's health for every fighting character: the kit's hit handling plus what a hit and a
// death set in motion (health bar, damage indicator, mission fail, kill rewards, pickups,
// checkpoint and police progress) and the slow-motion finishing shot.
#pragma once

#include "platform/core/Ref.h"
#include "platform/kits/character/HealthComponent.h"

namespace hl {

class DamageIndicatorHud;
class Transform;

class CharacterHealth final : public HealthComponent {
    HL_COMPONENT(CharacterHealth)

    // Once per hit on this character, with the hit's damage.
    void Deal(double amount) override;
    // Finishes a death that the slow-motion shot deferred; the scene calls it once the bullet
    // has reached this character.
    void OnLastEnemyDeath();

    bool isPlayer = false;
    bool isEnemy = false;
    bool isCompanion = false;
    bool isPolice = false;
    bool isBossEnemy = false;
    Ref<GameObject> healthBar;  // carries a progress bar
    Ref<GameObject> xpAnim;
    bool isCashPickup = false;
    Ref<GameObject> cashPickup;  // template
    bool isWeaponPickup = false;
    Ref<GameObject> weaponPickup;  // template
    bool isSlowMoEffect = false;   // used once, then cleared
    Ref<GameObject> slowMoBullet;  // template carrying a BulletMover
    Ref<Transform> startPoint;

    // Seconds of game time a dead character lies before its object is removed.
    static constexpr double kCorpseSeconds = 6;
    // The time scale while the slow-motion bullet flies.
    static constexpr double kSlowMoScale = 0.5;
    // Absolute height at which dropped pickups appear.
    static constexpr double kPickupHeight = 2;

private:
    void FireSlowMoBullet();
    void DropPickup(const Ref<GameObject>& pickup, const char* field);
    void AdvanceCheckpoint();
    void RemoveIfDead();

    Ref<DamageIndicatorHud> damageIndicator_;  // found in the scene on the player's first hit
};

}  // namespace hl
