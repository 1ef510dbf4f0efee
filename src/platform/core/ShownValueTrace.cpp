// One trace event a frame for a shown value.
#include "platform/core/ShownValueTrace.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace hl {

// The first change in a frame stores the old value and queues one report; later changes return
// early until Report clears `due_`. A fill going 0.2, 0.5, 0.2 within a frame stores 0.2 and
// writes nothing.
void ShownValueTrace::Changing(Component& owner, double before, void (*report)(Component&)) {
    if (due_) return;
    Engine* engine = Engine::currentOrNull();
    if (!engine || !engine->trace().enabled()) return;
    due_ = true;
    traced_ = before;
    engine->ReportAtFrameEnd(owner, report);
}

void ShownValueTrace::Report(Component& owner, std::string_view kind, double now) {
    due_ = false;
    if (now == traced_) return;
    traced_ = now;
    Trace& trace = Engine::current().trace();
    // Sinks may have been removed since the report was queued.
    if (trace.enabled()) trace.Emit(kind, {{"path", owner.gameObject().path()}, {"value", now}});
}

}  // namespace hl
