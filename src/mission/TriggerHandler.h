// Sits on the player: the tag of the volume the player's body touches decides the reaction —
// doors open, way-markers go, cash, weapons and health are picked up, the club music starts.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class TriggerHandler final : public Component {
    HL_COMPONENT(TriggerHandler)

    static constexpr int kCashPickupAmount = 200;

    void OnTriggerEnter(Collider& other) override;
    // Only the night-club entrance reacts to the player walking back out: its door closes.
    void OnTriggerExit(Collider& other) override;
};

}  // namespace hl
