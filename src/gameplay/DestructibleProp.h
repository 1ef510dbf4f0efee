// A barrel or breakable prop: whatever hits it carrying a PropDamage takes that damage off the
// prop's health, and a prop with no health left breaks: its broken pieces appear and the whole
// prop goes.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class DestructibleProp final : public Component {
    HL_COMPONENT(DestructibleProp)

    void OnCollisionEnter(const Collision& collision) override;

    // Whether a hit has taken the last of the health.
    [[nodiscard]] bool broken() const { return health <= 0; }

    int health = 40;
    // Activated when the prop breaks (a sibling, so it stays once the prop is gone); may be empty.
    Ref<GameObject> brokenPieces;
};

}  // namespace hl
