// Spare rounds of picked-up weapons.
#include "gameplay/WeaponPickupInventory.h"

#include <string>

#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/kits/character/WeaponStats.h"

namespace hl {

namespace {

// Zeroes the spare rounds of one primary weapon, whose entry lies behind the secondary ones in the
// shared list. A rejected index or an unset entry leaves the weapons as they were.
constexpr long long kFirstPrimaryEntry = 2;  // entries 0 and 1 are the secondary weapons

}  // namespace

void WeaponPickupInventory::Awake() {
    instance.Register(*this);
}

void WeaponPickupInventory::SetWeaponStats(int _index) {
    // Primary weapon 0 is weapons[2]. The constant makes the sum a long long, so a huge index
    // cannot overflow int.
    Ref<WeaponStats>* entry =
        At(weapons, kFirstPrimaryEntry + _index, "WeaponPickupInventory weapons");
    if (!entry) return;
    if (WeaponStats* gun = entry->get())
        gun->spareAmmo = 0;
    else
        Engine::current().trace().Warning("WeaponPickupInventory: weapons entry " +
                                          std::to_string(kFirstPrimaryEntry + _index) +
                                          " is not set");
}

HL_REFLECT(WeaponPickupInventory, Component) {
    HL_FIELDS(weapons);
    HL_METHODS(SetWeaponStats);
}

}  // namespace hl
