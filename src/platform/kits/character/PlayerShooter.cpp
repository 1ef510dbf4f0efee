// Shot timing and target choice.
#include "platform/kits/character/PlayerShooter.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/kits/character/WeaponStats.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// Fires the weapon in hand at the nearest enemy ahead. Update first passes its gates (fire held,
// interval over, a weapon with stats, a living motor if there is one), then books the shot, scans
// the enemies and deals the damage. WeaponInHand turns the selected number, counted from 1, into
// the stats of that list entry, or null when nothing usable is selected.
[[nodiscard]] const WeaponStats* WeaponInHand(const PlayerWeaponInput& input) {
    const int number = input.currentWeaponNumber();
    if (number < 1 || number > static_cast<int>(input.weapons.size())) return nullptr;
    const GameObject* weapon = input.weapons[static_cast<std::size_t>(number - 1)].get();
    return weapon ? weapon->GetComponent<WeaponStats>() : nullptr;
}

}  // namespace

void PlayerShooter::Update() {
    if (!(fireHeld_ || Input::GetButton("Fire1")) || Time::time() < nextShotTime_) return;
    const PlayerWeaponInput* input = weaponInput.get();
    const WeaponStats* weapon = input ? WeaponInHand(*input) : nullptr;
    if (!weapon) return;
    if (const CharacterMotor* motor = GetComponent<CharacterMotor>(); motor && !motor->isAlive())
        return;
    // Counted from the frame of this shot: with an interval of 0.3, a shot at 1.31 allows the next
    // from 1.61. The returns above leave the timer alone, so a refused shot costs no waiting time.
    nextShotTime_ = Time::time() + weapon->fireInterval;
    ++shots_;
    if (AudioSource* sound = audioSource.get(); sound && weapon->shotSound)
        sound->PlayOneShot(weapon->shotSound);

    const Vector3 origin = transform().position();
    Vector3 ahead = transform().forward();
    // Height is dropped here and from toEnemy, so range and cone are measured on the ground plane.
    ahead.y = 0;
    HealthComponent* target = nullptr;
    // Starts as the weapon's range and shrinks to each accepted enemy: with range 40 and enemies
    // in the cone at 25, 30 and 10, the first is taken, the second refused and the third replaces
    // the first.
    double nearest = weapon->range;
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) {
        auto* health = enemy->GetComponent<HealthComponent>();
        if (!health || health->Health <= 0) continue;
        Vector3 toEnemy = enemy->transform().position() - origin;
        toEnemy.y = 0;
        const double distance = toEnemy.magnitude();
        if (distance > nearest || Vector3::Angle(ahead, toEnemy) > aimCone) continue;
        nearest = distance;
        target = health;
    }
    Trace& trace = Engine::current().trace();
    if (trace.enabled())
        trace.Emit("shot", {{"path", gameObject().path()},
                            {"target", target ? target->gameObject().path() : ""},
                            {"hit", target != nullptr},
                            {"damage", target ? weapon->damage : 0.0}});
    if (target) target->TakeHit(weapon->damage);
}

HL_REFLECT(PlayerShooter, Component) {
    HL_FIELDS(weaponInput, audioSource, aimCone);
    HL_METHODS(HoldFire);
}

}  // namespace hl
