// Condition checks and trace pattern matching for scripted sessions.
#include "app/Expectations.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/FieldValue.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

using nlohmann::json;

// An int prints as 1 and a float as 1.0, so a type mismatch shows in the message.
std::string ShowPref(const PrefValue& value) {
    // The held alternative picks the JSON form, so a string pref comes out quoted and escaped and
    // can't be mistaken for a number.
    return std::visit([](const auto& v) { return json(v).dump(); }, value);
}

std::string Quote(std::string_view text) {
    return json(text).dump();
}

std::optional<std::string> CheckPref(const PrefCondition& c, Engine& engine) {
    const std::optional<PrefValue> actual = engine.prefs().Get(c.key);
    // Two empty optionals compare equal, so a pref expected to be absent passes when the store has
    // none. Otherwise both the type and the value must agree: an int 1 doesn't satisfy an expected
    // float 1.0.
    if (actual == c.value) return std::nullopt;
    const std::string wanted = c.value ? "to be " + ShowPref(*c.value) : "to be absent";
    const std::string found = actual ? "it is " + ShowPref(*actual) : "it is absent";
    return fmt::format("expected pref {} {}, {}", Quote(c.key), wanted, found);
}

// The checks run from the outermost cause inward (object, Text component, visibility, content), so
// the message names the first thing that is wrong. A matching text on an inactive object still
// fails.
std::optional<std::string> CheckText(const TextCondition& c, Engine& engine) {
    const std::string expected = fmt::format("expected {} to show {}", c.path, Quote(c.value));
    GameObject* object = FindScriptObject(engine, c.path);
    if (!object) return expected + ", there is no such object";
    const Text* text = object->GetComponent<Text>();
    if (!text) return expected + ", it has no Text";
    // An inactive label shows nothing, whatever it holds.
    if (!object->activeInHierarchy())
        return fmt::format("{}, it is inactive (holding {})", expected, Quote(text->text()));
    // The whole string must match exactly, case and spaces included.
    if (text->text() == c.value) return std::nullopt;
    return fmt::format("{}, it shows {}", expected, Quote(text->text()));
}

std::optional<std::string> CheckActive(const ActiveCondition& c, Engine& engine) {
    const std::string expected =
        fmt::format("expected {} to be {}", c.path, c.value ? "active" : "inactive");
    const GameObject* object = FindScriptObject(engine, c.path);
    // A missing object fails even when "inactive" is expected, so a mistyped path can't pass for a
    // hidden object.
    if (!object) return expected + ", there is no such object";
    if (object->activeInHierarchy() == c.value) return std::nullopt;
    // The object's own flag is on but the hierarchy's is not, so some ancestor is switched off.
    // Saying so points the reader at the parent instead of this object.
    if (c.value && object->activeSelf()) return expected + ", it is inactive through a parent";
    return fmt::format("{}, it is {}", expected, c.value ? "inactive" : "active");
}

std::optional<std::string> CheckScene(const SceneCondition& c, const Engine& engine) {
    const std::string& actual = engine.activeScene().name();
    if (actual == c.name) return std::nullopt;
    return fmt::format("expected the active scene to be {}, it is {}", Quote(c.name),
                       Quote(actual));
}

// Numbers show with seven significant digits, so a float field reads as it was written.
std::string Show(const json& value) {
    // A float 0.1 widened to double is about 0.10000000149; seven digits bring it back to 0.1.
    if (value.is_number_float()) return fmt::format("{:.7g}", value.get<double>());
    if (!value.is_array()) return value.dump();
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Show(value[i]);
    return out + "]";
}

// Compares by the shape of the expected value: numbers within the tolerance, arrays element by
// element, everything else exactly. The tolerance is inclusive and applies to each number on its
// own, not to a vector's length: with 0.5, an actual [1.5, 2.5] matches an expected [1, 2].
bool Near(const json& actual, const json& expected, double within) {
    if (expected.is_number())
        return actual.is_number() &&
               std::abs(actual.get<double>() - expected.get<double>()) <= within;
    if (expected.is_array()) {
        // A colour given as [r, g, b] leaves alpha out.
        if (!actual.is_array() || actual.size() < expected.size()) return false;
        // Only the expected elements are visited, so extra trailing ones in the actual value are
        // ignored, and an empty expected array matches any array.
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!Near(actual[i], expected[i], within)) return false;
        return true;
    }
    // Strings, booleans and null land here and ignore the tolerance. A boolean is not a number in
    // JSON, so true never matches 1.
    return actual == expected;
}

// The value comes from one of three sources: a reflected field, a reading computed by a function,
// or, when the condition carries neither, the component's enabled flag. All three become JSON, so
// one comparison and one message serve them all.
std::optional<std::string> CheckField(const FieldCondition& c, Engine& engine) {
    const bool numeric = c.value.is_number() || c.value.is_array();
    const std::string expected =
        fmt::format("expected {}.{} on {} to be {}{}", c.component->name, c.fieldName, c.path,
                    Show(c.value), numeric ? fmt::format(" within {}", Show(json(c.within))) : "");
    GameObject* object = FindScriptObject(engine, c.path);
    if (!object) return expected + ", there is no such object";
    Component* component = object->GetComponent(*c.component);
    if (!component) return fmt::format("{}, it has no {}", expected, c.component->name);
    json actual;
    if (c.field) {
        actual = ReadValue(c.field->access(component), *c.field->type);
    } else if (c.reading) {
        // A reading writes its result into memory the caller provides. These raw bytes are aligned
        // for any ordinary type, and the reading's own type then tells ReadValue how to interpret
        // them.
        alignas(std::max_align_t) unsigned char value[ReadingDesc::kMaxSize];
        c.reading->read(*component, value);
        actual = ReadValue(value, *c.reading->type);
    } else {
        // The result is a boolean, so only an expected true or false can match it.
        actual = component->enabled();
    }
    if (Near(actual, c.value, c.within)) return std::nullopt;
    return fmt::format("{}, it is {}", expected, Show(actual));
}

std::optional<std::string> CheckPosition(const PositionCondition& c, Engine& engine) {
    const json point = json::array({c.value[0], c.value[1], c.value[2]});
    const std::string expected =
        fmt::format("expected {} to be within {} of {}", c.path, Show(json(c.within)), Show(point));
    const GameObject* object = FindScriptObject(engine, c.path);
    if (!object) return expected + ", there is no such object";
    const Vector3 at = object->transform().position();
    // Straight-line distance over all three axes, unlike the per-element tolerance of a field
    // check: an offset of (3, 4, 0) is 5 away and passes only when the allowed distance is at
    // least 5.
    const double away = (at - Vector3{c.value[0], c.value[1], c.value[2]}).magnitude();
    if (away <= c.within) return std::nullopt;
    return fmt::format("{}, it is at {} ({} away)", expected, Show(json::array({at.x, at.y, at.z})),
                       Show(json(away)));
}

// Takes the earliest match for each pattern, which leaves the most trace for the patterns after
// it, so a valid order is never missed. Unrelated events may lie in between. For a trace A, B, A
// the patterns A, B pass, while B, B fail. An empty list passes.
std::optional<std::string> CheckOrder(const TraceOrderCondition& c,
                                      std::span<const TraceEvent> trace) {
    std::size_t from = 0;
    std::string found;
    for (const TracePattern& pattern : c.patterns) {
        const std::optional<std::size_t> at = FindEvent(pattern, trace, from);
        if (!at) {
            // Nothing matched yet, so there is no earlier event to name in the message.
            if (found.empty())
                return fmt::format("expected an event {}, there is none", Describe(pattern));
            return fmt::format("expected an event {} after {}, there is none", Describe(pattern),
                               found);
        }
        found = fmt::format("{} (frame {})", Describe(pattern), trace[*at].frame);
        // Stepping past the match keeps one event from satisfying two patterns in a row.
        from = *at + 1;
    }
    return std::nullopt;
}

std::optional<std::string> CheckAbsent(const NoTraceCondition& c,
                                       std::span<const TraceEvent> trace) {
    // Searches from the start of the trace, so one match anywhere fails the condition, and the
    // first is the one shown.
    const std::optional<std::size_t> at = FindEvent(c.pattern, trace, 0);
    if (!at) return std::nullopt;
    return fmt::format("expected no event {}, there is {}", Describe(c.pattern),
                       trace[*at].ToJson().dump());
}

std::optional<std::string> CheckCount(const TraceCountCondition& c,
                                      std::span<const TraceEvent> trace) {
    const auto found = std::count_if(trace.begin(), trace.end(),
                                     [&](const TraceEvent& e) { return Matches(c.pattern, e); });
    // The count is exact, not a minimum: one event too many fails just as one too few does.
    if (found == c.count) return std::nullopt;
    return fmt::format("expected {} event(s) {}, there are {}", c.count, Describe(c.pattern),
                       found);
}

bool FieldEquals(const TraceEvent& event, const std::string& key, const json& value) {
    // These five names always mean the event's own members, so an entry in its data under the same
    // name can't be reached by a pattern. Times are compared exactly, without a tolerance.
    if (key == "frame") return value == json(event.frame);
    if (key == "t") return value == json(event.t);
    if (key == "rt") return value == json(event.rt);
    if (key == "scene") return value == json(event.scene);
    if (key == "kind") return value == json(event.kind);
    if (!event.data.is_object()) return false;
    const auto it = event.data.find(key);
    // A nested object or array must be equal as a whole; only the top level of a pattern may leave
    // things out.
    return it != event.data.end() && *it == value;
}

}  // namespace

// The active scene is searched first, so its object wins when both scenes have one at the same
// path. Null when neither does, which each caller turns into a failure message.
GameObject* FindScriptObject(const Engine& engine, std::string_view path) {
    if (GameObject* object = engine.activeScene().Find(path)) return object;
    return engine.persistentScene().Find(path);
}

// Every key of the pattern must hold, and whatever else the event carries is ignored. A pattern
// without keys therefore matches every event.
bool Matches(const TracePattern& pattern, const TraceEvent& event) {
    for (const auto& [key, value] : pattern.fields.items())
        if (!FieldEquals(event, key, value)) return false;
    return true;
}

// Returns an index into the whole trace, not an offset from the starting point. A start at or past
// the end finds nothing, which CheckOrder relies on after matching the last event.
std::optional<std::size_t> FindEvent(const TracePattern& pattern, std::span<const TraceEvent> trace,
                                     std::size_t from) {
    for (std::size_t i = from; i < trace.size(); ++i)
        if (Matches(pattern, trace[i])) return i;
    return std::nullopt;
}

std::string Describe(const TracePattern& pattern) {
    return pattern.fields.dump();
}

// An empty result means the condition holds; otherwise the string says what was expected and what
// was found. State conditions read the engine as it is at the moment of the call, while the trace
// conditions look only at the events passed in.
std::optional<std::string> CheckCondition(const Condition& condition, Engine& engine,
                                          std::span<const TraceEvent> trace) {
    return std::visit(
        [&](const auto& c) -> std::optional<std::string> {
            using C = std::decay_t<decltype(c)>;
            // The branch is chosen at compile time from the condition's type. The last one takes
            // whatever type is left, so a new kind of condition needs its own branch ahead of it.
            if constexpr (std::is_same_v<C, PrefCondition>)
                return CheckPref(c, engine);
            else if constexpr (std::is_same_v<C, TextCondition>)
                return CheckText(c, engine);
            else if constexpr (std::is_same_v<C, ActiveCondition>)
                return CheckActive(c, engine);
            else if constexpr (std::is_same_v<C, SceneCondition>)
                return CheckScene(c, engine);
            else if constexpr (std::is_same_v<C, FieldCondition>)
                return CheckField(c, engine);
            else if constexpr (std::is_same_v<C, PositionCondition>)
                return CheckPosition(c, engine);
            else if constexpr (std::is_same_v<C, TraceOrderCondition>)
                return CheckOrder(c, trace);
            else if constexpr (std::is_same_v<C, TraceCountCondition>)
                return CheckCount(c, trace);
            else
                return CheckAbsent(c, trace);
        },
        condition.what);
}

}  // namespace hl
