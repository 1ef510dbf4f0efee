// The checks of a scripted session: conditions on the profile, the scene's objects and the trace,
// each saying why it does not hold in the words of the script ("it shows ...").
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/Script.h"
#include "platform/core/Trace.h"

namespace hl {

class Engine;
class GameObject;

// An object by its path in the active scene, else among the objects kept across loads; inactive
// objects included.
[[nodiscard]] GameObject* FindScriptObject(const Engine& engine, std::string_view path);

// The pattern's fields name the event's common fields (frame, t, rt, scene, kind) or its own.
[[nodiscard]] bool Matches(const TracePattern& pattern, const TraceEvent& event);
// The first event from `from` on that matches, or none.
[[nodiscard]] std::optional<std::size_t> FindEvent(const TracePattern& pattern,
                                                   std::span<const TraceEvent> trace,
                                                   std::size_t from);
[[nodiscard]] std::string Describe(const TracePattern& pattern);

// None when the condition holds, else why not. `trace` is everything recorded since the start.
[[nodiscard]] std::optional<std::string> CheckCondition(const Condition& condition, Engine& engine,
                                                        std::span<const TraceEvent> trace);

}  // namespace hl
