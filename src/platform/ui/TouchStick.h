// An on-screen stick (the touch layer's walking stick): a pointer pressed on its pad tilts it
// towards wherever the pointer is dragged, fully at the pad's edge (half its shorter side from the
// centre), and the tilt, −1…1 on each axis, moves the player as a pad's left stick does
// ("Horizontal", "Vertical"). Its knob follows the tilt. Letting go, or the stick going out of
// play, centres it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace hl {

class RectTransform;

class TouchStick final : public Component {
    HL_COMPONENT(TouchStick)

    // What a pointer down does; true when the press was taken. A press while held is ignored.
    bool Press();
    // The held pointer is `offset` reference units from the pad's centre, `radius` from its edge.
    void Drag(Vector2 offset, double radius);
    // What a pointer up does: the stick centres.
    void Release();
    [[nodiscard]] bool isHeld() const { return held_; }
    [[nodiscard]] bool IsPressable() const { return interactable && isActiveAndEnabled(); }
    // The tilt while held, zero otherwise; zero within the dead zone.
    [[nodiscard]] Vector2 tilt() const { return tilt_; }

    void OnDisable() override;

    bool interactable = true;
    Ref<RectTransform> knob;  // anchored at the pad's centre, offset as far as the stick tilts
    double deadZone = 0.12;   // a tilt this short (of the radius) is no tilt

private:
    void ShowKnob(Vector2 offset);

    bool held_ = false;
    Vector2 tilt_;
};

}  // namespace hl
