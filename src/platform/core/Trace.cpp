// Event stamping and fan-out to the sinks.
#include "platform/core/Trace.h"

#include <algorithm>

namespace hl {

// Emit stamps an event once with the context its source supplies, then passes that same event to
// each sink in the order they were added. ToJson flattens an event for output.
nlohmann::ordered_json TraceEvent::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["frame"] = frame;
    j["t"] = t;
    j["rt"] = rt;
    j["scene"] = scene;
    j["kind"] = kind;
    // A field named like a stamp, such as "t", replaces it; data that is not an object is dropped.
    if (data.is_object())
        for (const auto& [key, value] : data.items()) j[key] = value;
    return j;
}

void Trace::Emit(std::string_view kind, nlohmann::json data) {
    if (sinks_.empty()) return;
    Context context = source_(owner_);
    // The scene name is copied because a sink may keep the event.
    TraceEvent event{context.frame,     context.t,      context.rt, std::string(context.scene),
                     std::string(kind), std::move(data)};
    for (TraceSink* sink : sinks_) sink->Record(event);
}

void Trace::Warning(std::string_view message) {
    Emit("warning", {{"message", message}});
}

void Trace::RemoveSink(TraceSink& sink) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end());
}

}  // namespace hl
