// A screen marker of the HUD marker package: an icon over a marked object (the player's vehicle,
// a way-point), shown or hidden by the game.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class HudMarker final : public Component {
    HL_COMPONENT(HudMarker)

    // Shows or hides the icon object.
    void SetVisible(bool visible);
    // Whether the icon is switched on; false without an icon.
    [[nodiscard]] bool visible() const;

    Ref<GameObject> target;
    Ref<GameObject> icon;
};

}  // namespace hl
