// Sits on the player: the tag of the volume the player's body touches decides the reaction —
// doors open, way-markers go, cash, weapons and health are picked up, the club music starts.
#pragma once

#include <span>
#include <string_view>

#include "platform/core/Component.h"

namespace hl {

class TriggerHandler final : public Component {
    HL_COMPONENT(TriggerHandler)

    static constexpr int kCashPickupAmount = 200;

    enum class Reaction {
        EnableAnimator,  // a door that opens
        Deactivate,      // a way-marker that goes
        NightClubEntrance,
        ClubDoor,  // disables its box collider and plays its door state
        ClubMusic,
        Cash,
        WeaponPickup,
        Health,
        NcDoor,
    };
    struct TagReaction {
        std::string_view tag;
        Reaction reaction;
        std::string_view state = {};  // the animator state a door plays, if any
    };
    // Every tag the handler reacts to, in the order they are tested; the one table both the
    // reactions and the content coverage report read.
    [[nodiscard]] static std::span<const TagReaction> Tags();

    void OnTriggerEnter(Collider& other) override;
    // Only the night-club entrance reacts to the player walking back out: its door closes.
    void OnTriggerExit(Collider& other) override;
};

}  // namespace hl
