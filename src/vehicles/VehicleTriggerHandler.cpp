// The inert trigger handler.
#include "vehicles/VehicleTriggerHandler.h"

namespace hl {

void VehicleTriggerHandler::OnTriggerEnter(Collider& /*other*/) {}

HL_REFLECT(VehicleTriggerHandler, Component) {}

}  // namespace hl
