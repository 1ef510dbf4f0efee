// The vehicle-control manager: whether the player is (or is about to be) in a vehicle, a 3-second
// lock against repeated get-in and get-out requests, and the one-shot requests the player's
// vehicle entry turns into control-mode switches.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/TypeDesc.h"

namespace hl {

// How a get-out is noticed: the F key (simple) or a cleared `driving` flag (touch).
enum class ControlMode { simple = 1, touch = 2 };
HL_ENUM(ControlMode, simple, touch)

class GameControl final : public Component {
    HL_COMPONENT(GameControl)

    static constexpr double kRequestLockSeconds = 3;

    // The one in the scene, set when it is created.
    static inline Ref<GameControl> manager;

    // One-shot requests, set even while the lock holds; the vehicle entry consumes them.
    static inline bool changeControlsToCar = false;
    static inline bool changeControlsToBike = false;
    static inline bool changeControlsToPlayer = false;

    // Touch-input slots for vehicles of this manager's own kind; the player's car and motorbike
    // read their input elsewhere.
    static inline float accelFwd = 0;
    static inline float accelBack = 0;
    static inline float steerAmount = 0;
    static inline bool shift = false;
    static inline bool brake = false;
    static inline bool jump = false;

    // Sets `driving` and starts the lock when the lock has run out; always requests both the
    // car and the bike controls.
    void GetInVehicle();
    // Clears `driving` and starts the lock when the lock has run out; always requests the
    // on-foot controls.
    void GetOutVehicle();

    void VehicleAccelForward(float amount);
    void VehicleAccelBack(float amount);
    void VehicleSteer(float amount);
    void VehicleHandBrake(bool HBrakeing);
    void VehicleShift(bool Shifting);
    void Jumping();

    void Awake() override;
    void Update() override;

    // Scene configuration.
    bool driving = false;
    ControlMode controlMode = ControlMode::simple;
    Ref<GameObject> getInVehicle;  // a get-in button, hidden while the player is at a handle

    // Seconds of game time until the next request may change `driving`.
    double drivingTimer = 0;
};

}  // namespace hl
