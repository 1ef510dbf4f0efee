// The kit's hit handling and its default damage step.
#include "platform/kits/character/HealthComponent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kits/character/CharacterMotor.h"

namespace hl {

// Turns a hit into lost health, a trace entry and, at 0, a death. TakeHit screens the damage and
// plays the sound, then hands over to the virtual Deal, which lowers Health, reports it through
// NotifyHealthChanged and lastly tells the motor to die.
void HealthComponent::TakeHit(double damage) {
    if (!std::isfinite(damage)) {
        Engine::current().trace().Warning("HealthComponent on " + gameObject().path() +
                                          ": a hit of " + std::to_string(damage) +
                                          " damage is not a number of points; ignored");
        return;
    }
    // Tested before Deal changes Health, so the hit that kills is still heard.
    if (Health > 0 && IsTakingDamage)
        if (AudioSource* sound = audioSource.get(); sound && hitSound) sound->PlayOneShot(hitSound);
    Deal(damage);
}

void HealthComponent::Deal(double amount) {
    // Hits after death stop here, so they cannot call Die again.
    if (Health <= 0 || !IsTakingDamage) return;
    // Not std::clamp: a MaxHealth below 0 from bad data would give it an empty range.
    Health = std::max(0.0, std::min(Health - amount * DamageMultiplier, MaxHealth));
    NotifyHealthChanged();
    if (Health > 0) return;
    if (CharacterMotor* m = motor()) m->Die();
}

void HealthComponent::NotifyHealthChanged() {
    // A hit that leaves Health as it was, say with a multiplier of 0, adds no second entry.
    if (reported_ && *reported_ == Health) return;
    reported_ = Health;
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("health", {{"path", gameObject().path()}, {"value", Health}});
}

CharacterMotor* HealthComponent::motor() const {
    return GetComponent<CharacterMotor>();
}

HL_REFLECT(HealthComponent, Component) {
    HL_FIELDS(Health, MaxHealth, DamageMultiplier, IsTakingDamage, audioSource, hitSound);
    HL_METHODS(TakeHit, Deal, NotifyHealthChanged);
}

}  // namespace hl
