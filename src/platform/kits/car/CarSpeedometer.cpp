// The speed is truncated to whole km/h as the bike's dashboard shows it, so the label (and the
// trace of its text) changes only when the number on it does.
#include "platform/kits/car/CarSpeedometer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/car/CarController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

// Searches depth first, an object before its children, and returns the first enabled controller it
// meets. An inactive object ends the search of its whole branch.
CarController* FindDriven(const GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    for (CarController* c : object.GetComponents<CarController>())
        if (c->isActiveAndEnabled()) return c;
    for (const auto& child : object.children())
        if (CarController* c = FindDriven(*child)) return c;
    return nullptr;
}

}  // namespace

// A set `car` wins even while its controller is disabled. Otherwise the car found last is reused,
// which saves walking the scene each frame.
CarController* CarSpeedometer::shownCar() {
    if (CarController* c = car.get()) return c;
    if (CarController* c = driven_.get(); c && c->isActiveAndEnabled()) return c;
    // The remembered car is gone or switched off, so the search starts again and the display
    // follows a handover in the same call. While no car is enabled, each call walks the scene.
    driven_ = nullptr;
    if (Scene* scene = gameObject().scene())
        for (const auto& root : scene->rootObjects())
            if (CarController* c = FindDriven(*root)) {
                driven_ = c;
                return c;
            }
    return nullptr;
}

void CarSpeedometer::OnEnable() {
    Show();
}

void CarSpeedometer::LateUpdate() {
    Show();
}

void CarSpeedometer::Show() {
    if (!speedText && !gauge) {
        if (!warned_)
            Engine::current().trace().Warning("CarSpeedometer on " + gameObject().path() +
                                              ": neither speedText nor gauge is set");
        warned_ = true;
        return;
    }
    const CarController* shown = shownCar();
    // Speeds below zero and non-finite ones read as 0, as does having no car. A speed of 59.9 is
    // written as 59.
    const double kmh =
        shown && std::isfinite(shown->speed) ? std::max(0.0, double(shown->speed)) : 0;
    if (Text* label = speedText.get())
        label->SetText(std::to_string(static_cast<long long>(std::trunc(kmh))));
    // The gauge takes the untruncated speed: 90 against a top speed of 180 fills 0.5. A top speed
    // of 0 or less would spoil the division, so it leaves the gauge empty.
    if (Image* fill = gauge.get())
        fill->SetFillAmount(shown && shown->topSpeed > 0 ? kmh / shown->topSpeed : 0);
}

HL_REFLECT(CarSpeedometer, Component) {
    HL_FIELDS(car, speedText, gauge);
}

}  // namespace hl
