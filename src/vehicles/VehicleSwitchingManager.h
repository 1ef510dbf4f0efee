// The one place that knows the player's three ways of moving (on foot, car, motorbike): it swaps
// their control layers, cameras and rider animation, points the HUD markers at the camera that
// shows the player, and places the chapter's vehicle (also after a respawn).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/data/TypeDesc.h"

namespace hl {

class Animator;
class Camera;

enum class PlayerControls { tpsControls = 0, carControls = 1, bikeControls = 2 };
HL_ENUM(PlayerControls, tpsControls, carControls, bikeControls)

class VehicleSwitchingManager final : public Component {
    HL_COMPONENT(VehicleSwitchingManager)

    static inline Singleton<VehicleSwitchingManager> instance;

    // The mode switch: from on foot a vehicle mode is entered; from a vehicle any request goes
    // back on foot (the bike camera stays until SwitchBikeCameraToPlayerCamera). The requested
    // mode is recorded last.
    void SwitchControls(PlayerControls _controls);

    // Single steps; they change objects, never the mode.
    void ActivateCarControls();
    void ActivateCarCamera();
    void ActivateBikeControls();
    void ActivateBikeCamera();
    void SwitchCarControlsToPlayerControls();
    void SwitchCarCameraToPlayerCamera();
    void SwitchBikeControlsToPlayerControls();
    void SwitchBikeCameraToPlayerCamera();
    // Phone-call mode hides the on-screen controls; leaving it shows them again.
    void ActivateMobileControls();
    void DeactivateMobileControls();
    void TpsControlsStatus(bool _value);

    // Puts the chapter's vehicle at the chapter's respawn point, if that point is set.
    void RespawnVehicle();

    // Make a vehicle enterable through its ActivateVehicleInOut.
    void GetInCustomVehicle(GameObject* _vehicle);
    void GetInSpawnedVehicle();
    void GetInLamborghiniGold();
    void GetInCashTruck();
    // `_vehicle` is a handle-trigger object: hides its vehicle's get-in marker, if it has one.
    void DisableVehicleGetInTrigger(GameObject* _vehicle);
    // Parking: the vehicle stands still under physics and its handle trigger goes away.
    void OnGetOutSpawnedVehicle();
    void OnHideVehicle(GameObject* _vehicle);

    PlayerControls playerControls = PlayerControls::tpsControls;
    std::vector<Ref<GameObject>> vehicles;
    Ref<GameObject> lamborghiniGold;
    Ref<GameObject> cashTruck;
    Ref<GameObject> tpsPlayer;
    Ref<GameObject> tpsCamera;
    Ref<GameObject> tpsCanvas;
    Ref<GameObject> carCameraRig;
    Ref<GameObject> carCanvas;
    Ref<GameObject> bikeCanvas;
    Ref<GameObject> bikeCamera;
    Ref<Camera> carCamera;
    Ref<Camera> playerCamera;
    Ref<Camera> MotorcycleCamera;
    Ref<Animator> tpsPlayerAnimator;
    Ref<Animator> bikeAnimator;  // only its graph is read
    // The rider-pose component; only its enable switch is used here.
    Ref<Component> bikeAnimation;
    Ref<Animator> tpsAnimator;  // only its graph is read
    std::vector<Ref<GameObject>> mobileControls;

    void Awake() override;
    void Start() override;

private:
    // Lets the vehicle settle under physics for two seconds of real time, then freezes it.
    Routine OnMakeVehicleStatic();
    void SetVehicleKinematic(bool kinematic);
    [[nodiscard]] GameObject* SpawnedVehicle();
    static void Park(GameObject* vehicle);

    int vehicleIndex = 0;
};

}  // namespace hl
