// The character kit's health: current and maximum health, a damage multiplier and a switch that
// makes the character ignore hits. Every hit goes through TakeHit, which hands its damage to the
// overridable Deal once; a game extends what a hit and a death set in motion by overriding Deal.
// A hit on a living character that takes damage plays hitSound once on audioSource.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"

namespace hl {

class AudioSource;
class CharacterMotor;

class HealthComponent : public Component {
    HL_COMPONENT(HealthComponent)

    // The kit's hit handling: one call of Deal with the hit's damage. A damage that is not a
    // finite number is refused with a warning.
    void TakeHit(double damage);
    // Applies one hit. The kit's own step: ignored while dead or not taking damage; otherwise
    // Health loses amount × DamageMultiplier, kept within 0…MaxHealth, the change is reported, and
    // the motor dies when Health reaches 0.
    virtual void Deal(double amount);
    // Traces the current health when it differs from the value reported last (the first call
    // always reports).
    void NotifyHealthChanged();

    // The CharacterMotor on the same object, or null.
    [[nodiscard]] CharacterMotor* motor() const;

    double Health = 100;
    double MaxHealth = 100;
    double DamageMultiplier = 1;
    bool IsTakingDamage = true;
    Ref<AudioSource> audioSource;  // optional: hits are silent without one
    AssetRef<AudioClip> hitSound;

private:
    std::optional<double> reported_;
};

}  // namespace hl
