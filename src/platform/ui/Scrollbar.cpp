// Scroll bar values and their change notifications.
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/core/Bindings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

// Stores and traces a changed value before telling the scene's bindings and then the code's
// handlers, so value() already gives the new one when they start.
void Scrollbar::SetValue(double value) {
    Trace& trace = Engine::current().trace();
    if (!std::isfinite(value)) {
        trace.Warning("Scrollbar " + gameObject().path() + ": the value must be a number");
        return;
    }
    // Also stops a handler that sets the same value again from looping.
    if (value == value_) return;
    value_ = value;
    if (trace.enabled()) trace.Emit("scroll", {{"path", gameObject().path()}, {"value", value}});
    InvokeBindings(onValueChanged);
    // A copy, so handlers can change the list while it is walked.
    const auto handlers = listeners_;
    for (const auto& handler : handlers) handler(value);
}

HL_REFLECT(Scrollbar, Component) {
    HL_FIELDS(size, onValueChanged);
    t.Field<&Scrollbar::value_>("value");
    HL_METHODS(SetValue);
}

}  // namespace hl
