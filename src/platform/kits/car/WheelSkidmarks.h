// Skid marks of one wheel: placed on an object that carries a WheelCollider, it records where the
// tyre slid on the ground, each physics step while the component is enabled.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace hl {

class WheelCollider;

struct SkidMark {
    Vector3 point = Vector3::zero;  // world contact point
    double strength = 0;            // 0..1: how hard the tyre slid there
};

class WheelSkidmarks final : public Component {
    HL_COMPONENT(WheelSkidmarks)

    void FixedUpdate() override;

    // Oldest first; at most maxMarks of them.
    [[nodiscard]] const std::deque<SkidMark>& marks() const { return marks_; }
    void ClearMarks() { marks_.clear(); }

    // A mark is left when |sideways| or |forward| slip exceeds this.
    double slipThreshold = 0.3;
    // The slip at which a mark has full strength.
    double fullStrengthSlip = 1.0;
    int maxMarks = 256;

private:
    [[nodiscard]] WheelCollider* wheel() const;

    std::deque<SkidMark> marks_;
    bool warnedNoWheel_ = false;
};

}  // namespace hl
