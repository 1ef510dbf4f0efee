// The car's touch-control layer: the operations its hold buttons bind to (throttle, brake and
// reverse, left, right, hand brake), forwarded to the touch inputs of the car it drives.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class CarController;

class CarTouchControls final : public Component {
    HL_COMPONENT(CarTouchControls)

    // The car's object (null: back to the cars handed to the player, below).
    void SetCar(GameObject* carObject);

    // Pedals: 0 released, 1 fully down.
    void Throttle(float amount);
    void Brake(float amount);
    // Steering arrows, held or not; both held cancel out.
    void SteerLeft(bool held);
    void SteerRight(bool held);
    // An analogue wheel: −1 full left … 1 full right; it replaces what the arrows set.
    void SteerAmount(float amount);
    void HandBrake(bool held);
    // Lets go of every pedal and arrow (the layer being hidden, the player getting out).
    void ReleaseAll();

    void OnDisable() override;

    // The car driven. When none is set, the layer drives every enabled CarController of the
    // scene: the enable switch is what hands a car to the player, so that is the player's car.
    Ref<CarController> car;

private:
    // The cars to send to now; each one is remembered so that hiding the layer lets go of it.
    std::vector<CarController*> Targets();
    void SendPedals();
    void SendSteer();

    double throttle_ = 0;
    double brake_ = 0;
    bool left_ = false;
    bool right_ = false;
    double steer_ = 0;
    bool handBrake_ = false;
    std::vector<Ref<CarController>> drivenCars_;
};

}  // namespace hl
