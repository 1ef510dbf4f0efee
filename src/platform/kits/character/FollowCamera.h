// The character kit's follow camera: after every update of the frame it places its object
// `distance` behind a focus point near the target (the chest, a little to one side), orbited by
// the two angles, and looks at that point. It never ends up inside a wall or below the ground:
// a collider between the focus and the camera pulls it in, and it stays above the target's feet.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Physics.h"

namespace hl {

class Transform;

class FollowCamera final : public Component {
    HL_COMPONENT(FollowCamera)

    // Places the camera for the current angles now, as LateUpdate does after every update.
    void Reposition();
    // The point the camera looks at: the target's position plus focusOffset, turned with the view.
    [[nodiscard]] Vector3 focus() const;

    void LateUpdate() override;

    Ref<Transform> target;
    double distance = 3;         // metres; below 0 counts as 0
    double horizontalAngle = 0;  // degrees about the vertical, from straight behind the target
    double verticalAngle = 0;    // degrees above the target's horizontal plane
    // From the target's position to the focus, in the view's heading: x right, y up, z ahead.
    Vector3 focusOffset = Vector3::zero;
    // The camera keeps at least this height above the target's position (its feet).
    double groundClearance = 0.3;
    // A collider on these layers between the focus and the camera pulls the camera in, to this
    // far short of it; the target's own colliders and trigger volumes do not count. Mask 0: never.
    int collisionMask = Physics::kDefaultRaycastLayers;
    double collisionPadding = 0.2;
};

}  // namespace hl
