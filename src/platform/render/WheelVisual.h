// A wheel's visible model: each frame it takes the pose its WheelCollider gives the hub, down the
// suspension, turned by the steer angle and rolled by the wheel's spin, so a parked car stands on
// its tyres and a driven one's wheels roll and steer.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class WheelCollider;

class WheelVisual final : public Component {
    HL_COMPONENT(WheelVisual)

    // The wheel shown: `wheel` when set, else the WheelCollider on this object's parent.
    [[nodiscard]] WheelCollider* shownWheel() const;

    void LateUpdate() override;

    Ref<WheelCollider> wheel;

private:
    bool warned_ = false;
};

}  // namespace hl
