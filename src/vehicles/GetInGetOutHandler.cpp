// The handle trigger's link to its vehicle.
#include "vehicles/GetInGetOutHandler.h"

namespace hl {

void GetInGetOutHandler::Awake() {
    if (!instance) instance = this;
}

HL_REFLECT(GetInGetOutHandler, Component) {
    HL_FIELDS(vehicle);
}

}  // namespace hl
