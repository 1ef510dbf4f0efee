// Touch layer → car: each button change re-sends the whole input it belongs to, so a car that
// is handed over mid-press gets a consistent state.
#include "platform/kits/car/CarTouchControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/car/CarController.h"

namespace hl {
namespace {

// Limits a pedal to 0..1: 1.4 becomes 1 and -0.2 becomes 0. NaN and infinity both count as
// released, so a bad value never becomes full throttle.
[[nodiscard]] double Pedal(float amount) {
    return std::isfinite(amount) ? std::clamp(static_cast<double>(amount), 0.0, 1.0) : 0.0;
}

// Appends each enabled controller in this branch, parents before children, and skips everything
// under an inactive object.
void CollectDriven(const GameObject& object, std::vector<CarController*>& out) {
    if (!object.activeInHierarchy()) return;
    for (CarController* c : object.GetComponents<CarController>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    for (const auto& child : object.children()) CollectDriven(*child, out);
}

}  // namespace

// A null object, or one without a controller, leaves `car` empty, so Targets() falls back to the
// scene's enabled cars. The held pedals, steering and hand brake are then sent at once, without
// waiting for the next button change.
void CarTouchControls::SetCar(GameObject* carObject) {
    car = carObject ? carObject->GetComponent<CarController>() : nullptr;
    if (carObject && !car)
        Engine::current().trace().Warning("CarTouchControls: " + carObject->path() +
                                          " has no CarController to drive");
    SendPedals();
    SendSteer();
    for (CarController* c : Targets()) c->HandBrake(handBrake_);
}

// A set `car` is the only target, whether or not it is enabled. The list is built afresh on each
// call, so a car enabled between two button changes receives the second one.
std::vector<CarController*> CarTouchControls::Targets() {
    std::vector<CarController*> out;
    if (CarController* c = car.get()) {
        out.push_back(c);
    } else if (Scene* scene = gameObject().scene()) {
        for (const auto& root : scene->rootObjects()) CollectDriven(*root, out);
    }
    // Each target enters drivenCars_ once, however many button changes reach it. OnDisable relies
    // on this list to know which cars to let go of.
    for (CarController* c : out)
        if (std::none_of(drivenCars_.begin(), drivenCars_.end(),
                         [c](const Ref<CarController>& d) { return d.get() == c; }))
            drivenCars_.emplace_back(c);
    return out;
}

void CarTouchControls::SendPedals() {
    for (CarController* c : Targets()) {
        c->AccelForward(static_cast<float>(throttle_));
        c->AccelBack(static_cast<float>(brake_));
    }
}

void CarTouchControls::SendSteer() {
    for (CarController* c : Targets()) c->Steer(static_cast<float>(steer_));
}

void CarTouchControls::Throttle(float amount) {
    throttle_ = Pedal(amount);
    SendPedals();
}

void CarTouchControls::Brake(float amount) {
    brake_ = Pedal(amount);
    SendPedals();
}

// The steering is worked out from both flags, not from this arrow alone. With right still held,
// pressing left gives 1 - 1 = 0, and letting go of right then gives -1.
void CarTouchControls::SteerLeft(bool held) {
    left_ = held;
    steer_ = (right_ ? 1.0 : 0.0) - (left_ ? 1.0 : 0.0);
    SendSteer();
}

void CarTouchControls::SteerRight(bool held) {
    right_ = held;
    steer_ = (right_ ? 1.0 : 0.0) - (left_ ? 1.0 : 0.0);
    SendSteer();
}

// The arrow flags stay as they are, so the next arrow change works the steering out from them
// again and drops the wheel's value. A non-finite amount centres the steering.
void CarTouchControls::SteerAmount(float amount) {
    steer_ = std::isfinite(amount) ? std::clamp(static_cast<double>(amount), -1.0, 1.0) : 0.0;
    SendSteer();
}

void CarTouchControls::HandBrake(bool held) {
    handBrake_ = held;
    for (CarController* c : Targets()) c->HandBrake(held);
}

// The stored state is zeroed first because SendPedals and SendSteer send whatever the fields hold.
void CarTouchControls::ReleaseAll() {
    throttle_ = brake_ = steer_ = 0;
    left_ = right_ = handBrake_ = false;
    SendPedals();
    SendSteer();
    for (CarController* c : Targets()) c->HandBrake(false);
}

// Targets() is avoided here because it may walk the scene and would add to the list being
// released. The fields are zeroed too, so no old press is sent after the layer is enabled again.
void CarTouchControls::OnDisable() {
    // Only the cars this layer has driven: the scene may be tearing down around it.
    throttle_ = brake_ = steer_ = 0;
    left_ = right_ = handBrake_ = false;
    for (const Ref<CarController>& driven : drivenCars_) {
        if (CarController* c = driven.get()) {
            c->AccelForward(0);
            c->AccelBack(0);
            c->Steer(0);
            c->HandBrake(false);
        }
    }
    // Every remembered car has been let go of, so the list starts empty for the next use.
    drivenCars_.clear();
}

HL_REFLECT(CarTouchControls, Component) {
    HL_FIELDS(car);
    HL_METHODS(SetCar, Throttle, Brake, SteerLeft, SteerRight, SteerAmount, HandBrake, ReleaseAll);
}

}  // namespace hl
