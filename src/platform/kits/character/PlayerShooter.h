// The character kit's player fire: while the fire button is held (the "Fire1" input, or the HUD's
// fire button) and a weapon is in hand, each shot hits the nearest living enemy within the
// weapon's range and a narrow cone ahead of the player, through that enemy's health (one TakeHit
// per shot). Each shot plays the weapon's shotSound once on audioSource, over the shots before.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class AudioSource;
class PlayerWeaponInput;

class PlayerShooter final : public Component {
    HL_COMPONENT(PlayerShooter)

    // The on-screen fire button: held from its press to its release (a hidden button lets go).
    void HoldFire(bool held) { fireHeld_ = held; }
    [[nodiscard]] bool isFireHeld() const { return fireHeld_; }
    // Shots taken, hits and misses alike; the player's figure flashes on each.
    [[nodiscard]] int shotsFired() const { return shots_; }

    void Update() override;

    Ref<PlayerWeaponInput> weaponInput;
    Ref<AudioSource> audioSource;  // optional: the shots are silent without one
    double aimCone = 6;            // degrees either side of straight ahead

private:
    double nextShotTime_ = 0;
    bool fireHeld_ = false;
    int shots_ = 0;
};

}  // namespace hl
