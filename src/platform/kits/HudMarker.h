// A screen marker of the HUD marker package: an icon over a marked object (the player's vehicle,
// a way-point), shown or hidden by the game. While the marked object is live, the icon follows it
// on the screen: after each frame it is placed where the package's player camera sees the target
// (lifted by `offset`), or, with the target behind that camera, on the bottom edge below it.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace hl {

class HudMarker final : public Component {
    HL_COMPONENT(HudMarker)

    // Shows or hides the icon object.
    void SetVisible(bool visible);
    // Whether the icon is switched on; false without an icon.
    [[nodiscard]] bool visible() const;

    void LateUpdate() override;

    Ref<GameObject> target;   // none: the marker's own object
    Ref<GameObject> icon;     // a UI object under a screen-space canvas
    Vector3 offset{0, 2, 0};  // world metres from the target's position
};

}  // namespace hl
