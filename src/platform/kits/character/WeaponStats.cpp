// Weapon figures.
#include "platform/kits/character/WeaponStats.h"

namespace hl {

HL_REFLECT(WeaponStats, Component) {
    HL_FIELDS(damage, fireInterval, range, loadedAmmo, spareAmmo, shotSound);
}

}  // namespace hl
