// The hand pose that holds the phone: while enabled, each inverse-kinematics pass of its body
// draws the chosen hands to one scene point. Disabled, the animation alone places the hands.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hl {

class Animator;

class IkScript final : public Component {
    HL_COMPONENT(IkScript)

    void Start() override;
    void OnDisable() override;
    void OnAnimatorIK(int layerIndex) override;

    // The body's animator, taken from this object before the first frame.
    Ref<Animator> animator;
    // Scene configuration.
    Ref<Transform> pos;  // the point the hands are drawn to
    bool isLeftHand = false;
    bool isLeftElbow = false;  // carried by the data; no elbow goal is set
    bool isRightHand = false;
};

}  // namespace hl
