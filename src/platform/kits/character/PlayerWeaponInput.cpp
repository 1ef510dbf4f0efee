// Weapon selection by number, aiming zoom and the per-frame swap check.
#include "platform/kits/character/PlayerWeaponInput.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/kits/character/TouchInput.h"
#include "platform/render/Camera.h"

namespace hl {

// Keeps track of the weapon in hand, zooms the camera for aiming and passes the swap signal to the
// game. Selecting a weapon switches the listed objects on or off, while aiming saves the camera's
// field of view and later gives it back. The copy constructor carries that saved view along with
// the aiming flag, so a copy made while aiming can still end it properly; both callbacks stay
// empty.
PlayerWeaponInput::PlayerWeaponInput(const PlayerWeaponInput& other)
    : Component(other),
      weapons(other.weapons),
      aimZoomFov(other.aimZoomFov),
      camera(other.camera),
      followCamera(other.followCamera),
      current_(other.current_),
      aiming_(other.aiming_),
      fovBeforeAiming_(other.fovBeforeAiming_) {}

void PlayerWeaponInput::SelectWeaponNumber(int n) {
    const bool inList = n >= 1 && static_cast<std::size_t>(n) <= weapons.size();
    // Settled before the loop compares against it; 0 matches no entry, since they count from 1, so
    // every weapon object is deactivated.
    current_ = inList ? n : 0;
    Trace& trace = Engine::current().trace();
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        GameObject* weapon = weapons[i].get();
        const bool equip = static_cast<int>(i) + 1 == current_;
        if (weapon)
            weapon->SetActive(equip);
        else if (equip)
            trace.Warning("PlayerWeaponInput on " + gameObject().path() + ": weapon number " +
                          std::to_string(n) + " has no object to show");
    }
    if (trace.enabled())
        trace.Emit("weapon", {{"path", gameObject().path()}, {"number", current_}});
}

void PlayerWeaponInput::SetAiming(bool aiming) {
    // Without this return, a repeated switch-on would save the narrowed view as the one to
    // restore.
    if (aiming == aiming_) return;
    aiming_ = aiming;
    Zoom(aiming);
    if (onZoomChange) onZoomChange(aiming);
}

void PlayerWeaponInput::Zoom(bool in) {
    Camera* view = camera.get();
    if (!view) {
        Engine::current().trace().Warning("PlayerWeaponInput on " + gameObject().path() +
                                          ": no camera to zoom");
        // Drops the saved view, so a camera assigned later is not given an outdated one.
        fovBeforeAiming_.reset();
        return;
    }
    if (in) {
        fovBeforeAiming_ = view->fieldOfView;
        view->SetFieldOfView(aimZoomFov);
    } else if (fovBeforeAiming_) {
        view->SetFieldOfView(*fovBeforeAiming_);
        fovBeforeAiming_.reset();
    }
}

void PlayerWeaponInput::Awake() {
    instance.Register(*this);
}

void PlayerWeaponInput::Update() {
    // The signal is read first, even with no hook set, because its edge detection relies on a read
    // every frame.
    if (TouchInput::SwapSignal() && onSwap) onSwap();
}

HL_REFLECT(PlayerWeaponInput, Component) {
    HL_FIELDS(weapons, aimZoomFov, camera, followCamera);
    HL_METHODS(SelectWeaponNumber, PutWeaponAway, SetAiming);
}

}  // namespace hl
