// Weapon selection by the game's rules on top of the kit's weapon numbers.
#include "mission/WeaponSelection.h"

#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {

namespace {

// Translates the game's separate primary and secondary weapon indices into the kit's single run of
// weapon numbers, and records in the mission controller which kind is held. The free functions do
// the work, while the component's methods only find the player input and forward to them. Swapping
// depends on that record: each profile-based selection writes it, and the next swap reads it to
// choose the other kind.
constexpr int kFirstPrimaryNumber = 3;    // primary weapon 0 is list entry 2
constexpr int kFirstSecondaryNumber = 1;  // secondary weapon 0 is list entry 0

// Without a mission controller the weapon has still been selected by the caller; only the record
// of its kind is lost.
void HoldWeapon(CurrentWeapon weapon) {
    if (auto* gm = GameManager::instance.get())
        gm->e_currentWeapon = weapon;
    else
        Engine::current().trace().Warning(
            "weapon selection: no GameManager in the scene to hold the weapon kind");
}

}  // namespace

void SelectWeapon(PlayerWeaponInput& input, int index) {
    // Index 2, for example, becomes weapon number 5.
    input.SelectWeaponNumber(index + kFirstPrimaryNumber);
}

void SelectPrimaryWeapon(PlayerWeaponInput& input) {
    input.SelectWeaponNumber(PlayerPrefHandler::GetPrimaryWeapon() + kFirstPrimaryNumber);
    HoldWeapon(primaryWeapon);
}

void SelectSecondaryWeapon(PlayerWeaponInput& input) {
    // A stored secondary index of 1 becomes weapon number 2, the last number before the primaries
    // begin.
    input.SelectWeaponNumber(PlayerPrefHandler::GetSecondaryWeapon() + kFirstSecondaryNumber);
    HoldWeapon(secondaryWeapon);
}

void SwapWeapon(PlayerWeaponInput& input) {
    auto* gm = GameManager::instance.get();
    // Without the controller the held kind is unknown, so the swap leaves the weapon alone instead
    // of guessing.
    if (!gm) {
        Engine::current().trace().Warning("weapon swap: no GameManager in the scene; swap skipped");
        return;
    }
    if (gm->e_currentWeapon == primaryWeapon)
        SelectSecondaryWeapon(input);
    else
        SelectPrimaryWeapon(input);
}

void HookWeaponSwap(PlayerWeaponInput& input) {
    // The callback keeps a Ref and resolves it at each signal, so a signal that finds no input
    // behind it does nothing.
    input.onSwap = [target = Ref<PlayerWeaponInput>(&input)] {
        if (PlayerWeaponInput* in = target.get()) SwapWeapon(*in);
    };
}

PlayerWeaponInput* WeaponSelection::input() const {
    PlayerWeaponInput* in = playerInput.get();
    if (!in) Engine::current().trace().Warning("WeaponSelection: playerInput is not set");
    return in;
}

void WeaponSelection::SelectWeapon(int _index) {
    // The hl:: prefix is required here and in the methods below: inside the class the plain name
    // finds the member, which hides the free function of the same name.
    if (auto* in = input()) hl::SelectWeapon(*in, _index);
}

void WeaponSelection::SelectPrimaryWeapon() {
    if (auto* in = input()) hl::SelectPrimaryWeapon(*in);
}

void WeaponSelection::SelectSecondaryWeapon() {
    if (auto* in = input()) hl::SelectSecondaryWeapon(*in);
}

void WeaponSelection::SwapWeapon() {
    if (auto* in = input()) hl::SwapWeapon(*in);
}

HL_REFLECT(WeaponSelection, Component) {
    HL_FIELDS(playerInput);
    HL_METHODS(SelectWeapon, SelectPrimaryWeapon, SelectSecondaryWeapon, SwapWeapon);
}

}  // namespace hl
