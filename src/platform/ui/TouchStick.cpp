// The stick's tilt from the pointer's offset, and its knob.
#include "platform/ui/TouchStick.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace hl {

// Turns a held pointer's offset into a tilt no longer than 1. Press starts the hold, Drag acts
// only during it, and Release ends it and centres both tilt and knob.
bool TouchStick::Press() {
    if (held_ || !IsPressable()) return false;
    held_ = true;
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("press", {{"path", gameObject().path()}});
    return true;
}

void TouchStick::Drag(Vector2 offset, double radius) {
    if (!held_ || radius <= 0) return;
    Vector2 tilt = offset / radius;
    const double length = tilt.magnitude();
    // Keeps the direction: offset (60, 80) with radius 50 gives (1.2, 1.6), length 2, and so (0.6,
    // 0.8).
    if (length > 1) tilt = tilt / length;
    tilt_ = length <= deadZone ? Vector2{} : tilt;
    // Uses the local tilt, not tilt_, so the knob follows the pointer even inside the dead zone.
    ShowKnob(tilt * radius);
}

void TouchStick::Release() {
    if (!held_) return;
    held_ = false;
    tilt_ = {};
    ShowKnob({});
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("release", {{"path", gameObject().path()}});
}

void TouchStick::OnDisable() {
    Release();
}

void TouchStick::ShowKnob(Vector2 offset) {
    if (RectTransform* k = knob.get()) k->anchoredPosition = offset;
}

HL_REFLECT(TouchStick, Component) {
    HL_FIELDS(interactable, knob, deadZone);
    HL_METHODS(Press, Release);
}

}  // namespace hl
