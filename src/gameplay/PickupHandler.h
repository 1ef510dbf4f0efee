// A weapon lying in a mission: when the player's trigger handler reports it taken, the player
// switches to that weapon and the weapon keeps only the rounds it has loaded.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace hl {

class PickupHandler final : public Component {
    HL_COMPONENT(PickupHandler)

    static inline Singleton<PickupHandler> instance;  // the first pickup created

    // Selects primary weapon weaponIndex on the player's input, then empties that weapon's spare
    // rounds through the pickup inventory.
    void SelectWeapon();

    void Awake() override;

    int weaponIndex = 0;  // primary weapon index; the kit's weapon list holds it at entry + 2
};

}  // namespace hl
