// Button clicks.
#include "platform/ui/Button.h"

#include "platform/core/Bindings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

// Checks that the button can be clicked, then traces the click before bound calls and handlers
// run, so events they emit come after it.
bool Button::IsClickable() const {
    return interactable && isActiveAndEnabled();
}

bool Button::Click() {
    if (!IsClickable()) return false;
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("click", {{"path", gameObject().path()}});
    InvokeBindings(onClick);
    // Copied so that a handler can add or clear listeners without upsetting the loop; such changes
    // count from the next click.
    const auto handlers = listeners_;
    for (const auto& handler : handlers) handler();
    return true;
}

HL_REFLECT(Button, Component) {
    HL_FIELDS(interactable, onClick, colors);
}

}  // namespace hl
