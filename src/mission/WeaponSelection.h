// The game's three weapon selection operations over the character kit's weapon numbers, and the
// primary/secondary swap on the touch controls' swap signal. The kit's weapon list holds the two
// secondary weapons first (numbers 1 and 2), then the five primary weapons (numbers 3 to 7).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class PlayerWeaponInput;

// Primary weapon `index`: weapon number index + 3.
void SelectWeapon(PlayerWeaponInput& input, int index);
// The profile's primary weapon; the mission controller then holds `primaryWeapon`.
void SelectPrimaryWeapon(PlayerWeaponInput& input);
// The profile's secondary weapon (number + 1); the mission controller then holds `secondaryWeapon`.
void SelectSecondaryWeapon(PlayerWeaponInput& input);
// Secondary when the mission controller holds the primary weapon, primary otherwise.
void SwapWeapon(PlayerWeaponInput& input);
// Makes the kit's swap signal call SwapWeapon on this input.
void HookWeaponSwap(PlayerWeaponInput& input);

// The same operations for the HUD's weapon buttons, on the player input the scene names.
class WeaponSelection final : public Component {
    HL_COMPONENT(WeaponSelection)

    Ref<PlayerWeaponInput> playerInput;

    void SelectWeapon(int _index);
    void SelectPrimaryWeapon();
    void SelectSecondaryWeapon();
    void SwapWeapon();

private:
    [[nodiscard]] PlayerWeaponInput* input() const;
};

}  // namespace hl
