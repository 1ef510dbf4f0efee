// The vehicle-control manager. The lock runs down in game time, so it holds while the game is
// paused.
#include "vehicles/GameControl.h"

#include "platform/math/Mathf.h"
#include "platform/time/Time.h"

namespace hl {

// Guards the driving flag with a countdown and keeps touch input in static slots shared by the
// whole class. A get-in or get-out call changes the flag when the countdown is at zero and then
// restarts it, but raises its control requests either way.
void GameControl::Awake() {
    manager = this;
}

void GameControl::Update() {
    // MoveTowards stops at its target, so the timer lands on exactly 0 and the equality tests
    // below can succeed.
    drivingTimer = Mathf::MoveTowards(drivingTimer, 0, Time::deltaTime());
}

void GameControl::GetInVehicle() {
    if (drivingTimer == 0) {
        driving = true;
        drivingTimer = kRequestLockSeconds;
    }
    changeControlsToCar = true;
    changeControlsToBike = true;
}

void GameControl::GetOutVehicle() {
    // A get-out one second after an accepted get-in finds 2 seconds left, so driving stays true.
    if (drivingTimer == 0) {
        driving = false;
        drivingTimer = kRequestLockSeconds;
    }
    changeControlsToPlayer = true;
}

void GameControl::VehicleAccelForward(float amount) {
    accelFwd = amount;
}

void GameControl::VehicleAccelBack(float amount) {
    accelBack = amount;
}

void GameControl::VehicleSteer(float amount) {
    steerAmount = amount;
}

void GameControl::VehicleHandBrake(bool HBrakeing) {
    brake = HBrakeing;
}

void GameControl::VehicleShift(bool Shifting) {
    shift = Shifting;
}

void GameControl::Jumping() {
    jump = true;
}

HL_REFLECT(GameControl, Component) {
    HL_CLASS_STATE(changeControlsToCar, changeControlsToBike, changeControlsToPlayer, accelFwd,
                   accelBack, steerAmount, shift, brake, jump);
    HL_FIELDS(driving, controlMode, getInVehicle);
    HL_METHODS(GetInVehicle, GetOutVehicle, VehicleAccelForward, VehicleAccelBack, VehicleSteer,
               VehicleHandBrake, VehicleShift, Jumping);
}

}  // namespace hl
