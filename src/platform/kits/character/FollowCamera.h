// The character kit's follow camera: after every update of the frame it places its object
// `distance` behind the target, orbited by the two angles, and looks at the target.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class Transform;

class FollowCamera final : public Component {
    HL_COMPONENT(FollowCamera)

    // Places the camera for the current angles now, as LateUpdate does after every update.
    void Reposition();

    void LateUpdate() override;

    Ref<Transform> target;
    double distance = 3;         // metres; below 0 counts as 0
    double horizontalAngle = 0;  // degrees about the vertical, from straight behind the target
    double verticalAngle = 0;    // degrees above the target's horizontal plane
};

}  // namespace hl
