// Follow camera placement.
#include "platform/kits/character/FollowCamera.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace hl {

void FollowCamera::LateUpdate() {
    Reposition();
}

void FollowCamera::Reposition() {
    const Transform* followed = target.get();
    if (!followed) return;
    // Only the heading of the target counts, so the camera does not tumble when the body leans.
    const double heading = followed->eulerAngles().y;
    const Quaternion view = Quaternion::Euler(verticalAngle, heading + horizontalAngle, 0);
    const Vector3 focus = followed->position();
    transform().SetPositionAndRotation(focus + view * (Vector3::back * std::max(0.0, distance)),
                                       view);
}

HL_REFLECT(FollowCamera, Component) {
    HL_FIELDS(target, distance, horizontalAngle, verticalAngle);
}

}  // namespace hl
