// Following the wheel's hub after the frame's physics steps.
#include "platform/render/WheelVisual.h"

#include "platform/core/Checked.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"

namespace hl {

// Each LateUpdate looks the wheel up afresh and puts its world pose on this object's transform, so
// a wheel set later, or a new parent, takes effect at the next update.
WheelCollider* WheelVisual::shownWheel() const {
    if (WheelCollider* set = wheel.get()) return set;
    const GameObject* parent = gameObject().parent();
    return parent ? parent->GetComponent<WheelCollider>() : nullptr;
}

void WheelVisual::LateUpdate() {
    const WheelCollider* shown = shownWheel();
    if (!shown) {
        WarnOnce(warned_, [&] {
            return "WheelVisual on " + gameObject().path() +
                   ": no wheel is set and its parent has no WheelCollider";
        });
        // Without a wheel the transform keeps its last pose, and the lookup is tried again next
        // time.
        return;
    }
    Vector3 position;
    Quaternion rotation;
    shown->GetWorldPose(position, rotation);
    transform().SetPositionAndRotation(position, rotation);
}

HL_REFLECT(WheelVisual, Component) {
    HL_FIELDS(wheel);
}

}  // namespace hl
