// Taking a weapon pickup. Each of the two steps goes through a class-wide instance; a missing
// one skips only its own step.
#include "gameplay/PickupHandler.h"

#include "gameplay/WeaponPickupInventory.h"
#include "mission/WeaponSelection.h"
#include "platform/core/Engine.h"
#include "platform/kits/character/PlayerWeaponInput.h"

namespace hl {

void PickupHandler::Awake() {
    instance.Register(*this);
}

void PickupHandler::SelectWeapon() {
    Trace& trace = Engine::current().trace();
    if (auto* input = PlayerWeaponInput::instance.get())
        hl::SelectWeapon(*input, weaponIndex);
    else
        trace.Warning("PickupHandler on " + gameObject().path() +
                      ": no player input in the scene; weapon selection skipped");
    if (auto* inventory = WeaponPickupInventory::instance.get())
        inventory->SetWeaponStats(weaponIndex);
    else
        trace.Warning("PickupHandler on " + gameObject().path() +
                      ": no WeaponPickupInventory in the scene; spare rounds left as they were");
}

HL_REFLECT(PickupHandler, Component) {
    HL_FIELDS(weaponIndex);
    HL_METHODS(SelectWeapon);
}

}  // namespace hl
