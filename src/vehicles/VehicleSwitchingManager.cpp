// Vehicle switching. Every referenced object is scene data; a missing one stops the operation at
// the step that needs it, with a warning in the trace, and leaves the earlier steps done.
#include "vehicles/VehicleSwitchingManager.h"

#include <string>
#include <string_view>

#include "mission/EnemySpawnManager.h"
#include "mission/PlayerRespawnManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/kits/HudMarkerPackage.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "vehicles/ActivateVehicleInOut.h"
#include "vehicles/CarComponents.h"
#include "vehicles/GetInGetOutHandler.h"

namespace hl {

namespace {

// Moves the player between on-foot, car and bike modes by switching canvases, cameras and the
// player's animation graph, and also places, opens and parks vehicles. Start picks one vehicle at
// random, and its index is what the respawn and spawned-vehicle methods work on later.
// SwitchControls compares the stored mode with the requested one and runs the matching steps,
// which can also be called singly. The helpers below report a missing reference and return a
// result that tells the caller whether to go on.
void Warn(std::string_view what) {
    Engine::current().trace().Warning(std::string("VehicleSwitchingManager: ") + std::string(what));
}

// Returns null after warning, so callers just stop and need no message of their own.
template <class T>
T* Need(const Ref<T>& ref, std::string_view field) {
    T* target = ref.get();
    if (!target) Warn(std::string(field) + " is not set");
    return target;
}

// The result tells whether the object was there to switch; the chains of early returns below
// depend on it.
bool SetObjectActive(const Ref<GameObject>& object, bool active, std::string_view field) {
    return SetActiveChecked(object, active, "VehicleSwitchingManager: ", field);
}

// The HUD markers project through the camera that currently shows the player.
void GiveHudCamera(const Ref<Camera>& camera, std::string_view field) {
    Camera* target = Need(camera, field);
    if (!target) return;
    if (auto* hud = HudMarkerPackage::instance.get())
        hud->ChangePlayerCamera(target);
    else
        Warn("no HUD marker package to give " + std::string(field));
}

bool TakeGraphOf(const Ref<Animator>& player, const Ref<Animator>& holder,
                 std::string_view holderField) {
    // Both references are looked up before either is tested, so two missing ones give two warnings
    // in one call.
    Animator* playerAnimator = Need(player, "tpsPlayerAnimator");
    Animator* graphHolder = Need(holder, holderField);
    if (!playerAnimator || !graphHolder) return false;
    playerAnimator->SetGraph(graphHolder->graph());
    return true;
}

bool SetComponentEnabled(const Ref<Component>& component, bool enabled, std::string_view field) {
    Component* target = Need(component, field);
    if (target) target->SetEnabled(enabled);
    return target != nullptr;
}

// The first missing entry ends the pass. If entry 1 of three is unset, entry 0 is switched and
// entry 2 keeps its state.
void SetAllActive(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (!SetObjectActive(objects[i], active, "mobileControls[" + std::to_string(i) + "]"))
            return;
}

}  // namespace

void VehicleSwitchingManager::Awake() {
    instance.Register(*this);
}

void VehicleSwitchingManager::Start() {
    if (vehicles.empty()) {
        Warn("vehicles is empty");
        return;
    }
    // The upper bound is exclusive, so the draw is a valid index. It stays in vehicleIndex because
    // later calls look the vehicle up again through it.
    vehicleIndex = Random::Shared().Range(0, static_cast<int>(vehicles.size()));
    GameObject* vehicle =
        Need(vehicles[static_cast<std::size_t>(vehicleIndex)], "the chosen vehicle");
    if (!vehicle) return;
    vehicle->SetActive(true);
    if (auto* director = EnemySpawnManager::instance.get())
        director->SpawnSelectedVehicle(vehicle);
    else
        Warn("no EnemySpawnManager to place the vehicle");
    // This has to follow the spawn manager's call, so that the respawn point overrides the
    // position given there.
    if (EnemySpawnManager::isRespawn) RespawnVehicle();
}

void VehicleSwitchingManager::SwitchControls(PlayerControls _controls) {
    // The branch follows the mode being left, because a car and a bike have different things to
    // undo. On foot, a request for tpsControls matches neither test and changes nothing.
    switch (playerControls) {
        case PlayerControls::tpsControls:
            if (_controls == PlayerControls::bikeControls) {
                ActivateBikeControls();
                ActivateBikeCamera();
            } else if (_controls == PlayerControls::carControls) {
                ActivateCarControls();
                ActivateCarCamera();
            }
            break;
        case PlayerControls::carControls:
            SwitchCarControlsToPlayerControls();
            SwitchCarCameraToPlayerCamera();
            break;
        case PlayerControls::bikeControls:
            // The bike camera stays until the get-off animation's event switches it back.
            SwitchBikeControlsToPlayerControls();
            break;
    }
    // The switch above needs the old mode, so the new one is stored last. It is stored even when a
    // missing reference cut one of the steps short.
    playerControls = _controls;
}

void VehicleSwitchingManager::ActivateCarControls() {
    // If the on-foot canvas is missing, the car canvas stays as it was.
    if (!SetObjectActive(tpsCanvas, false, "tpsCanvas")) return;
    SetObjectActive(carCanvas, true, "carCanvas");
}

void VehicleSwitchingManager::ActivateCarCamera() {
    if (!SetObjectActive(tpsCamera, false, "tpsCamera")) return;
    if (!SetObjectActive(carCameraRig, true, "carCameraRig")) return;
    // The HUD gets its camera last, once the rig is on; if either switch fails, it keeps the
    // camera it had.
    GiveHudCamera(carCamera, "carCamera");
}

void VehicleSwitchingManager::ActivateBikeControls() {
    // The bike graph goes onto the player's animator before bikeAnimation is enabled, and a failed
    // swap leaves that component untouched. The way back runs in the opposite order, so the
    // component is not enabled here without the bike graph in place.
    if (!TakeGraphOf(tpsPlayerAnimator, bikeAnimator, "bikeAnimator")) return;
    if (!SetComponentEnabled(bikeAnimation, true, "bikeAnimation")) return;
    if (!SetObjectActive(tpsCanvas, false, "tpsCanvas")) return;
    SetObjectActive(bikeCanvas, true, "bikeCanvas");
}

void VehicleSwitchingManager::ActivateBikeCamera() {
    if (!SetObjectActive(tpsCamera, false, "tpsCamera")) return;
    if (!SetObjectActive(bikeCamera, true, "bikeCamera")) return;
    // The object switched on above and the camera given to the HUD are separate references, and
    // both must be set for the markers to follow the bike view.
    GiveHudCamera(MotorcycleCamera, "MotorcycleCamera");
}

void VehicleSwitchingManager::SwitchCarControlsToPlayerControls() {
    if (!SetObjectActive(carCanvas, false, "carCanvas")) return;
    SetObjectActive(tpsCanvas, true, "tpsCanvas");
}

void VehicleSwitchingManager::SwitchCarCameraToPlayerCamera() {
    // The player's camera comes on before the car rig goes off. If tpsCamera is missing, the
    // method ends here and the rig stays active instead of leaving the player without a view.
    if (!SetObjectActive(tpsCamera, true, "tpsCamera")) return;
    if (!SetObjectActive(carCameraRig, false, "carCameraRig")) return;
    GiveHudCamera(playerCamera, "playerCamera");
}

void VehicleSwitchingManager::SwitchBikeControlsToPlayerControls() {
    // Disabling comes first, so bikeAnimation is already off when the on-foot graph replaces the
    // bike graph.
    if (!SetComponentEnabled(bikeAnimation, false, "bikeAnimation")) return;
    if (!TakeGraphOf(tpsPlayerAnimator, tpsAnimator, "tpsAnimator")) return;
    if (!SetObjectActive(bikeCanvas, false, "bikeCanvas")) return;
    SetObjectActive(tpsCanvas, true, "tpsCanvas");
}

// SwitchControls does not call this, so between leaving the bike and this call the on-foot canvas
// is shown through the bike camera. The order of the steps matches the car version and has the
// same effect when tpsCamera is missing.
void VehicleSwitchingManager::SwitchBikeCameraToPlayerCamera() {
    if (!SetObjectActive(tpsCamera, true, "tpsCamera")) return;
    if (!SetObjectActive(bikeCamera, false, "bikeCamera")) return;
    GiveHudCamera(playerCamera, "playerCamera");
}

// Turns the listed objects off; DeactivateMobileControls turns them on.
void VehicleSwitchingManager::ActivateMobileControls() {
    SetAllActive(mobileControls, false);
}

void VehicleSwitchingManager::DeactivateMobileControls() {
    SetAllActive(mobileControls, true);
}

void VehicleSwitchingManager::TpsControlsStatus(bool _value) {
    SetObjectActive(tpsCanvas, _value, "tpsCanvas");
}

void VehicleSwitchingManager::RespawnVehicle() {
    PlayerRespawnManager* respawn = PlayerRespawnManager::instance.get();
    if (!respawn) {
        Warn("no PlayerRespawnManager to read the vehicle respawn point from");
        return;
    }
    // The chapter number is used directly as the index, so the list needs one entry for each
    // chapter in the same order. A chapter outside the list ends the respawn before the vehicle is
    // touched.
    const Ref<Transform>* entry =
        At(respawn->vehicleRespawnPoint, EnemySpawnManager::currentChapter,
           "VehicleSwitchingManager: vehicleRespawnPoint");
    if (!entry) return;
    const Transform* point = entry->get();
    if (!point) return;  // an empty entry leaves the vehicle where the chapter put it
    const Ref<GameObject>* slot = At(vehicles, vehicleIndex, "VehicleSwitchingManager: vehicles");
    if (!slot) return;
    GameObject* vehicle = Need(*slot, "the chosen vehicle");
    if (!vehicle) return;
    vehicle->transform().SetPosition(point->position());
    vehicle->transform().SetRotation(point->rotation());
    // The body is released after it has been moved, so physics can settle it at the new place
    // before the coroutine freezes it again.
    SetVehicleKinematic(false);
    StartCoroutine(OnMakeVehicleStatic());
}

Routine VehicleSwitchingManager::OnMakeVehicleStatic() {
    // The two seconds are real time, so they also pass while the game is paused, when physics may
    // not have moved the vehicle at all.
    co_await WaitForSecondsRealtime{2};
    SetVehicleKinematic(true);
}

void VehicleSwitchingManager::SetVehicleKinematic(bool kinematic) {
    // The vehicle is looked up on each call instead of being held across the wait, so one that has
    // gone by then gives a warning.
    const Ref<GameObject>* slot = At(vehicles, vehicleIndex, "VehicleSwitchingManager: vehicles");
    GameObject* vehicle = slot ? Need(*slot, "the chosen vehicle") : nullptr;
    if (!vehicle) return;
    if (auto* body = vehicle->GetComponent<Rigidbody>())
        body->SetKinematic(kinematic);
    else
        Warn(vehicle->path() + " has no Rigidbody");
}

void VehicleSwitchingManager::GetInCustomVehicle(GameObject* _vehicle) {
    if (!_vehicle) {
        Warn("no vehicle to make enterable");
        return;
    }
    if (auto* entry = _vehicle->GetComponent<ActivateVehicleInOut>())
        entry->ActivateVehicleInTrigger();
    else
        Warn(_vehicle->path() + " has no ActivateVehicleInOut");
}

void VehicleSwitchingManager::GetInSpawnedVehicle() {
    // SpawnedVehicle has already warned when it returns null; passing that null on would add a
    // second warning for the same cause.
    if (GameObject* vehicle = SpawnedVehicle()) GetInCustomVehicle(vehicle);
}

void VehicleSwitchingManager::GetInLamborghiniGold() {
    if (GameObject* vehicle = Need(lamborghiniGold, "lamborghiniGold")) GetInCustomVehicle(vehicle);
}

void VehicleSwitchingManager::GetInCashTruck() {
    if (GameObject* vehicle = Need(cashTruck, "cashTruck")) GetInCustomVehicle(vehicle);
}

void VehicleSwitchingManager::DisableVehicleGetInTrigger(GameObject* _vehicle) {
    // The argument is the handle trigger, despite its name: its handler leads to the vehicle, and
    // the vehicle to its entry component. A break at any link, or a null argument, ends in the
    // same warning.
    auto* handler = _vehicle ? _vehicle->GetComponent<GetInGetOutHandler>() : nullptr;
    GameObject* vehicle = handler ? handler->vehicle.get() : nullptr;
    auto* entry = vehicle ? vehicle->GetComponent<ActivateVehicleInOut>() : nullptr;
    if (!entry) {
        Warn("the handle trigger leads to no vehicle with an ActivateVehicleInOut");
        return;
    }
    // Only the marker object is switched off here; the trigger itself is left as it is. A vehicle
    // without a marker is accepted silently.
    if (GameObject* marker = entry->GetinParticle.get()) marker->SetActive(false);
}

void VehicleSwitchingManager::OnGetOutSpawnedVehicle() {
    if (GameObject* vehicle = SpawnedVehicle()) Park(vehicle);
}

void VehicleSwitchingManager::OnHideVehicle(GameObject* _vehicle) {
    if (_vehicle)
        Park(_vehicle);
    else
        Warn("no vehicle to park");
}

GameObject* VehicleSwitchingManager::SpawnedVehicle() {
    const Ref<GameObject>* slot = At(vehicles, vehicleIndex, "VehicleSwitchingManager: vehicles");
    return slot ? Need(*slot, "the chosen vehicle") : nullptr;
}

// The caller must pass a vehicle that exists, as the pointer is used unchecked. Parking freezes
// the body and then hides the handle trigger, so the player can no longer reach the entry point.
void VehicleSwitchingManager::Park(GameObject* vehicle) {
    auto* body = vehicle->GetComponent<Rigidbody>();
    if (!body) {
        Warn(vehicle->path() + " has no Rigidbody");
        return;
    }
    // The body is frozen before the handle is looked up, so a vehicle without a handle trigger
    // still stays put.
    body->SetKinematic(true);
    GameObject* handle = CarComponents::HandleTriggerOf(*vehicle);
    if (!handle) {
        Warn(vehicle->path() + " has no CarComponents or BikeComponents with a handleTrigger");
        return;
    }
    handle->SetActive(false);
}

HL_REFLECT(VehicleSwitchingManager, Component) {
    HL_FIELDS(playerControls, vehicles, lamborghiniGold, cashTruck, tpsPlayer, tpsCamera, tpsCanvas,
              carCameraRig, carCanvas, bikeCanvas, bikeCamera, carCamera, playerCamera,
              MotorcycleCamera, tpsPlayerAnimator, bikeAnimator, bikeAnimation, tpsAnimator,
              mobileControls);
    HL_METHODS(ActivateCarControls, ActivateCarCamera, ActivateBikeControls, ActivateBikeCamera,
               SwitchCarControlsToPlayerControls, SwitchCarCameraToPlayerCamera,
               SwitchBikeControlsToPlayerControls, SwitchBikeCameraToPlayerCamera,
               ActivateMobileControls, DeactivateMobileControls, TpsControlsStatus, RespawnVehicle,
               GetInCustomVehicle, GetInSpawnedVehicle, GetInLamborghiniGold, GetInCashTruck,
               DisableVehicleGetInTrigger, OnGetOutSpawnedVehicle, OnHideVehicle);
}

}  // namespace hl
