// What a weapon of the player does per shot; sits on each weapon object of the player's list.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class WeaponStats final : public Component {
    HL_COMPONENT(WeaponStats)

    double damage = 25;
    double fireInterval = 0.3;  // seconds of game time between shots
    double range = 40;          // metres
};

}  // namespace hl
