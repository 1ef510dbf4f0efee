// What a weapon of the player does per shot and the rounds it carries; sits on each weapon object
// of the player's list.
#pragma once

#include "platform/core/Component.h"
#include "platform/data/Assets.h"

namespace hl {

class WeaponStats final : public Component {
    HL_COMPONENT(WeaponStats)

    double damage = 25;
    double fireInterval = 0.3;      // seconds of game time between shots
    double range = 40;              // metres
    int loadedAmmo = 30;            // rounds in the weapon
    int spareAmmo = 90;             // rounds carried besides the loaded ones
    AssetRef<AudioClip> shotSound;  // heard once per shot, from the shooter's audio source
};

}  // namespace hl
