// The car kit's controller, as far as the game drives it: an engine that is started and switched
// off, and the component's own enable switch, which hands the car to the player. Wheels, torque
// and the car's input are not here yet; the vehicles step adds them behind the same operations.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class CarController final : public Component {
    HL_COMPONENT(CarController)

    void StartEngine() { engineRunning = true; }
    void StopEngine() { engineRunning = false; }
    [[nodiscard]] bool isEngineRunning() const { return engineRunning; }

    // Scene: whether the engine runs when the scene starts.
    bool engineRunning = false;
};

}  // namespace hl
