// Making a vehicle enterable. A missing piece stops the operation at the step that needs it,
// with a warning in the trace.
#include "vehicles/ActivateVehicleInOut.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/CarComponents.h"

namespace hl {

void ActivateVehicleInOut::Awake() {
    if (!instance) instance = this;
}

void ActivateVehicleInOut::ActivateVehicleInTrigger() {
    auto& trace = Engine::current().trace();
    auto* body = GetComponent<Rigidbody>();
    if (!body) {
        trace.Warning("ActivateVehicleInOut: " + gameObject().path() + " has no Rigidbody");
        return;
    }
    body->SetKinematic(false);
    GameObject* handle = CarComponents::HandleTriggerOf(gameObject());
    if (!handle) {
        trace.Warning("ActivateVehicleInOut: " + gameObject().path() +
                      " has no CarComponents or BikeComponents with a handleTrigger");
        return;
    }
    handle->SetActive(true);
    if (GameObject* marker = GetinParticle.get()) marker->SetActive(true);
}

HL_REFLECT(ActivateVehicleInOut, Component) {
    HL_FIELDS(GetinParticle);
    HL_METHODS(ActivateVehicleInTrigger);
}

}  // namespace hl
