// Text labels.
#include "platform/ui/Text.h"

#include "platform/core/Engine.h"

namespace hl {

// Stores and traces a label's text only when it differs, so setting the same text every frame
// emits nothing.
void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("text", {{"path", gameObject().path()}, {"value", text_}});
}

HL_REFLECT(Text, Component) {
    t.Field<&Text::text_>("text");
    HL_FIELDS(color, fontSize, alignment, wrap, bold, raycastTarget);
}

}  // namespace hl
