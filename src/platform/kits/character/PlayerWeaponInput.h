// The character kit's player input: which weapon of the player's list is in hand, aiming zoom,
// and the swap hook the game sets. Weapon numbers count from 1; any other number puts the weapon
// away.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace hl {

class Camera;
class FollowCamera;

class PlayerWeaponInput final : public Component {
    HL_COMPONENT(PlayerWeaponInput)

    PlayerWeaponInput() = default;
    // A copy takes the configuration and the weapon in hand, not the game's hook, which belongs
    // to the original.
    PlayerWeaponInput(const PlayerWeaponInput& other);

    // The player's input, for game code that reaches it without a reference of its own.
    static inline Singleton<PlayerWeaponInput> instance;

    // n in 1…weapons.size() activates entry n − 1 and deactivates the others; any other n puts
    // the weapon away. Traced as `weapon` with the number now in hand (0 when none).
    void SelectWeaponNumber(int n);
    void PutWeaponAway() { SelectWeaponNumber(0); }
    // 0 while the weapon is put away.
    [[nodiscard]] int currentWeaponNumber() const { return current_; }

    // Aiming narrows the camera's field of view to aimZoomFov; ending it restores the field of
    // view the camera had when aiming began. Each switch on or off is told to onZoomChange.
    void SetAiming(bool aiming);
    [[nodiscard]] bool isAiming() const { return aiming_; }

    void Awake() override;
    void Update() override;

    std::vector<Ref<GameObject>> weapons;  // entries 0–1 secondary, 2–6 primary
    double aimZoomFov = 40;
    Ref<Camera> camera;
    Ref<FollowCamera> followCamera;  // the third-person camera this input steers
    // Called on each frame the touch controls give the swap signal; the game swaps weapons.
    std::function<void()> onSwap;
    // Called with the new state each time the aiming zoom switches on or off; the game shows it.
    std::function<void(bool on)> onZoomChange;

private:
    // Narrows the camera's view, or gives back the one it had.
    void Zoom(bool in);

    int current_ = 0;
    bool aiming_ = false;
    std::optional<double> fovBeforeAiming_;  // unset when aiming began without a camera
};

}  // namespace hl
