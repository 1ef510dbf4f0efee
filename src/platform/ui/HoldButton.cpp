// Held buttons: press and release each run their own bound calls.
#include "platform/ui/HoldButton.h"

#include "platform/core/Bindings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

// Pairs each press taken with one release through held_: a second press, or a release with nothing
// held, returns false and runs no bindings.
bool HoldButton::IsPressable() const {
    return interactable && isActiveAndEnabled();
}

bool HoldButton::Press() {
    if (held_ || !IsPressable()) return false;
    // Set before the bindings run, so one that calls Press again is refused instead of recursing.
    held_ = true;
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("press", {{"path", gameObject().path()}});
    InvokeBindings(onPress);
    return true;
}

bool HoldButton::Release() {
    // IsPressable is not asked, so a button made non-interactable while held can still let go.
    if (!held_) return false;
    held_ = false;
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("release", {{"path", gameObject().path()}});
    InvokeBindings(onRelease);
    return true;
}

void HoldButton::OnDisable() {
    Release();
}

HL_REFLECT(HoldButton, Component) {
    HL_FIELDS(interactable, onPress, onRelease, colors);
    HL_METHODS(Press, Release);
}

}  // namespace hl
