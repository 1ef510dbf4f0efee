// The car kit's controller: only its table lives here, the operations are inline.
#include "platform/kits/car/CarController.h"

namespace hl {

HL_REFLECT(CarController, Component) {
    HL_FIELDS(engineRunning);
    HL_METHODS(StartEngine, StopEngine);
}

}  // namespace hl
