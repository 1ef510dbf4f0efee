// The character kit's player fire: while the fire button is held and a weapon is in hand, each
// shot hits the nearest living enemy within the weapon's range and a narrow cone ahead of the
// player, through that enemy's health (one TakeHit per shot).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class PlayerWeaponInput;

class PlayerShooter final : public Component {
    HL_COMPONENT(PlayerShooter)

    void Update() override;

    Ref<PlayerWeaponInput> weaponInput;
    double aimCone = 6;  // degrees either side of straight ahead

private:
    double nextShotTime_ = 0;
};

}  // namespace hl
