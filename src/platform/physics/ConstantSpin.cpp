// A steady turn about a local axis, scaled by game time so a paused game holds it still.
#include "platform/physics/ConstantSpin.h"

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/time/Time.h"

namespace hl {

void ConstantSpin::Update() {
    // A zero axis from bad data has no direction to turn about.
    if (axis.sqrMagnitude() < 1e-12) return;
    Transform& t = transform();
    t.SetLocalRotation(t.localRotation() * Quaternion::AngleAxis(speed * Time::deltaTime(), axis));
}

HL_REFLECT(ConstantSpin, Component) {
    HL_FIELDS(speed, axis);
}

}  // namespace hl
