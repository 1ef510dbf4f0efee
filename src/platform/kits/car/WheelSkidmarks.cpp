// Skid marks: a bounded trail of contact points where the wheel's slip passed the threshold.
#include "platform/kits/car/WheelSkidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"

namespace hl {

WheelCollider* WheelSkidmarks::wheel() const {
    return GetComponent<WheelCollider>();
}

void WheelSkidmarks::FixedUpdate() {
    WheelCollider* w = wheel();
    if (!w) {
        WarnOnce(warnedNoWheel_, [&] {
            return "WheelSkidmarks on '" + name() + "' has no WheelCollider on its object";
        });
        return;
    }
    if (!w->isActiveAndEnabled()) return;
    WheelHit hit;
    if (!w->GetGroundHit(hit)) return;
    const double slip = std::max(std::abs(hit.sidewaysSlip), std::abs(hit.forwardSlip));
    if (!(slip > slipThreshold)) return;
    const std::size_t limit = static_cast<std::size_t>(std::max(0, maxMarks));
    if (limit == 0) return;
    const double full = fullStrengthSlip > 1e-9 ? fullStrengthSlip : 1.0;
    marks_.push_back({hit.point, std::clamp(slip / full, 0.0, 1.0)});
    while (marks_.size() > limit) marks_.pop_front();
}

HL_REFLECT(WheelSkidmarks, Component) {
    HL_FIELDS(slipThreshold, fullStrengthSlip, maxMarks);
    HL_METHODS(ClearMarks);
}

}  // namespace hl
