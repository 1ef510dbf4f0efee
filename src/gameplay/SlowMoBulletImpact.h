// The landing of the slow-motion finishing shot: once the bullet's BulletMover has brought it to
// its target, the target's deferred death is finished, the game runs at normal speed again and
// the bullet is removed.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class SlowMoBulletImpact final : public Component {
    HL_COMPONENT(SlowMoBulletImpact)

    void Start() override;  // reports a bullet without a BulletMover
    void Update() override;

private:
    bool landed_ = false;
};

}  // namespace hl
