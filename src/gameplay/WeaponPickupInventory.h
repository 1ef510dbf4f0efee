// The player's guns as the pickups see them, in the character kit's weapon order (two secondary
// weapons, then the primary ones): a weapon taken from the ground comes without spare rounds.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace hl {

class WeaponStats;

class WeaponPickupInventory final : public Component {
    HL_COMPONENT(WeaponPickupInventory)

    static inline Singleton<WeaponPickupInventory> instance;

    // Empties the spare rounds of weapons[_index + 2], the entry of primary weapon _index; the
    // loaded rounds stay.
    void SetWeaponStats(int _index);

    void Awake() override;

    std::vector<Ref<WeaponStats>> weapons;
};

}  // namespace hl
