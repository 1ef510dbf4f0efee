// Traffic driving: the kinematic body is swept forward each physics step, so it pushes what it
// meets and the contact reaches both sides.
#include "vehicles/TrafficCar.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "vehicles/HighwayGameplayHandler.h"

namespace hl {

void TrafficCar::FixedUpdate() {
    const Vector3 step = transform().forward() * (speed * Time::deltaTime());
    if (Rigidbody* body = GetComponent<Rigidbody>(); body && body->isKinematic)
        body->MovePosition(transform().position() + step);
    else
        transform().Translate(step);
}

void TrafficCar::OnCollisionEnter(const Collision& collision) {
    HighwayGameplayHandler* mode = handler.get();
    const Rigidbody* other = collision.rigidbody.get();
    if (mode && other && mode->IsPlayerCar(other->gameObject())) mode->PlayerDied();
}

HL_REFLECT(TrafficCar, Component) {
    HL_FIELDS(speed, handler);
}

}  // namespace hl
