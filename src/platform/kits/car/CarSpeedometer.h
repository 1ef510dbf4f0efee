// The car's speed on the HUD: the controller's `speed` in whole km/h on a label, and optionally
// as the fill of a gauge against the car's top speed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class CarController;
class Image;
class Text;

class CarSpeedometer final : public Component {
    HL_COMPONENT(CarSpeedometer)

    // The car read now: `car`, or else the car handed to the player.
    [[nodiscard]] CarController* shownCar();

    void OnEnable() override;
    void LateUpdate() override;

    // The car shown. When none is set, it is the enabled CarController of the scene, as the touch
    // layer drives it: the enable switch is what hands a car to the player.
    Ref<CarController> car;
    Ref<Text> speedText;
    Ref<Image> gauge;  // filled from empty at a standstill to full at the car's top speed

private:
    void Show();

    Ref<CarController> driven_;  // the handed-over car found last, kept while it stays enabled
    bool warned_ = false;
};

}  // namespace hl
