// Reading a script: every value is checked where it stands, and the first broken one is reported
// with its JSON pointer and what was expected there.
#include "app/Script.h"

#include <fmt/format.h>

#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "app/Session.h"
#include "platform/data/FieldValue.h"
#include "platform/data/TypeInfo.h"

namespace hl {
namespace {

using nlohmann::json;

// These tables serve twice: CheckKeys refuses a key that is not listed, and List prints them in
// error messages.
const std::initializer_list<std::string_view> kScriptKeys = {
    "scene",   "profile", "frameTime", "seed", "maxSeconds", "autopilot",
    "offline", "noFill",  "today",     "view", "steps"};
// Each action must also stand in kStepKeys, because ParseStep checks a step's keys against that
// table before it looks for the action.
const std::initializer_list<std::string_view> kActionKeys = {
    "click",        "call",       "animEvent", "input",  "controlMode", "wait",
    "waitRealtime", "waitFrames", "waitFor",   "expect", "screenshot"};
const std::initializer_list<std::string_view> kStepKeys = {
    "at",         "atRealtime", "frame",  "after",       "until", "click",
    "call",       "animEvent",  "input",  "controlMode", "wait",  "waitRealtime",
    "waitFrames", "waitFor",    "expect", "screenshot"};
// A key added here needs its own branch in Conditions, whose last branch takes whatever is left as
// "trace".
const std::initializer_list<std::string_view> kExpectKeys = {
    "pref",  "text",    "active", "scene",  "field", "position",
    "trace", "noTrace", "count",  "pixels", "image"};
// An until condition takes only checks on the present state; the trace and picture keys are
// refused there.
const std::initializer_list<std::string_view> kUntilKeys = {"pref",  "text",  "active",
                                                            "scene", "field", "position"};

// JSON pointer escaping of one reference token.
std::string Token(std::string_view key) {
    // Each character is escaped once, in a single pass, so the "~" of an escape is not escaped
    // again: "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// The empty pointer stands for the whole document, so At("", "steps") gives "/steps".
std::string At(const std::string& pointer, std::string_view key) {
    return pointer + "/" + Token(key);
}
// An index has only digits and needs no escaping.
std::string At(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Joins names for a message: three names give "a, b or c", two give "a or b", and one stands
// alone.
std::string List(std::initializer_list<std::string_view> names) {
    std::string out;
    std::size_t i = 0;
    for (std::string_view n : names) {
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += n;
        ++i;
    }
    return out;
}

// The float test must come before is_number, which is true for floats as well.
std::string Found(const json& value) {
    if (value.is_number_float()) return "a number with a fraction";
    if (value.is_number()) return "an integer";
    if (value.is_boolean()) return "a boolean";
    if (value.is_null()) return "null";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "a list";
    return "an object";
}

// Being noreturn lets functions such as Pref and Argument end in a failure without a return value
// after it.
[[noreturn]] void Fail(const std::string& pointer, const std::string& message) {
    throw ScriptError(pointer, message);
}

[[noreturn]] void Expected(const std::string& pointer, std::string_view what, const json& value) {
    Fail(pointer, fmt::format("expected {}, found {}", what, Found(value)));
}

void RequireObject(const json& value, const std::string& pointer,
                   std::string_view what = "an object") {
    if (!value.is_object()) Expected(pointer, what, value);
}

// Stops at the first unknown key in the object's own order. The pointer names that key, while the
// message lists what the owner takes.
void CheckKeys(const json& object, const std::string& pointer,
               std::initializer_list<std::string_view> allowed, std::string_view owner) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || key == a;
        if (!known)
            Fail(At(pointer, key), fmt::format("unknown key; {} takes {}", owner, List(allowed)));
    }
}

// Returns a reference into the document, so the document has to outlive its use. A missing key is
// reported at the object that lacks it, since the key has no place of its own.
const json& Member(const json& object, std::string_view key, const std::string& pointer) {
    const auto it = object.find(key);
    if (it == object.end()) Fail(pointer, fmt::format("missing \"{}\"", key));
    return *it;
}

std::string String(const json& value, const std::string& pointer) {
    if (!value.is_string()) Expected(pointer, "a string", value);
    return value.get<std::string>();
}

// Checks only the form of the path; whether such an object exists is not looked up while parsing.
std::string Path(const json& value, const std::string& pointer) {
    std::string path = String(value, pointer);
    if (path.empty())
        Fail(pointer,
             "expected an object path such as \"Canvas/Panel/Button\", found an empty string");
    return path;
}

bool Bool(const json& value, const std::string& pointer) {
    if (!value.is_boolean()) Expected(pointer, "true or false", value);
    return value.get<bool>();
}

// The comparisons are negated so that a NaN, which compares false with everything, is refused too.
// With zeroAllowed false, 0 is refused as well.
double Seconds(const json& value, const std::string& pointer, bool zeroAllowed) {
    if (!value.is_number()) Expected(pointer, "a number of seconds", value);
    const double seconds = value.get<double>();
    if (zeroAllowed ? !(seconds >= 0) : !(seconds > 0))
        Fail(pointer, fmt::format("expected {} number of seconds, found {}",
                                  zeroAllowed ? "a non-negative" : "a positive", value.dump()));
    return seconds;
}

// Takes integers only, so 3.0 is refused although its value is whole. The signed read happens only
// for values not stored as unsigned; a large unsigned number would otherwise wrap and look
// negative.
std::int64_t Count(const json& value, const std::string& pointer) {
    if (!value.is_number_integer() ||
        (!value.is_number_unsigned() && value.get<std::int64_t>() < 0))
        Expected(pointer, "a non-negative integer", value);
    // The largest value taken is 9223372036854775807; one more would not fit the signed result.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        Fail(pointer, "expected a non-negative integer, found one too large");
    return value.get<std::int64_t>();
}

// The profile's three value types: an integer is an int (32 bits), a number with a fraction a
// float, a string a string.
PrefValue Pref(const json& value, const std::string& pointer) {
    // The way the number is written picks the type: 3 becomes an int and 3.0 a double. Each side
    // of the range check compares in the number's own stored type, so nothing wraps before it is
    // tested: 2147483647 passes and 2147483648 fails.
    if (value.is_number_integer()) {
        const bool fits =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <=
                      std::uint64_t(std::numeric_limits<std::int32_t>::max())
                : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                      value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) Fail(pointer, fmt::format("expected an int of 32 bits, found {}", value.dump()));
        return static_cast<std::int32_t>(value.get<std::int64_t>());
    }
    if (value.is_number_float()) return value.get<double>();
    if (value.is_string()) return value.get<std::string>();
    Expected(pointer, "an int, a number with a fraction or a string", value);
}

// An empty pattern would name no field to compare, so it is refused. The field names and values
// inside are kept as written and not checked here.
TracePattern Pattern(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "a trace pattern (an object of event fields)");
    if (value.empty())
        Fail(pointer,
             "expected a trace pattern with at least one field, such as {\"kind\": \"scene\"}");
    return TracePattern{value};
}

// Null gives the same empty argument as leaving "argument" out. An object is taken only when
// "object" is its single key, so a stray second key ends in the error at the bottom.
ScriptArg Argument(const json& value, const std::string& pointer) {
    if (value.is_null()) return std::monostate{};
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_float()) return value.get<double>();
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            Fail(pointer, "expected an integer of 64 bits, found one too large");
        return value.get<std::int64_t>();
    }
    if (value.is_string()) return value.get<std::string>();
    if (value.is_object() && value.size() == 1 && value.contains("object"))
        return ObjectPathArg{Path(value["object"], At(pointer, "object"))};
    Expected(pointer, "an int, a number, a bool, a string or {\"object\": \"Path\"}", value);
}

// The cases are positions in ScriptArg's list of alternatives, so reordering that list means
// changing them too. Position 0, the empty argument, falls to the default.
ArgKind KindOf(const ScriptArg& argument) {
    switch (argument.index()) {
        case 1:
            return ArgKind::Int;
        case 2:
            return ArgKind::Float;
        case 3:
            return ArgKind::Bool;
        case 4:
            return ArgKind::String;
        case 5:
            return ArgKind::Object;
        default:
            return ArgKind::None;
    }
}

// A parameter of kind None puts no limit on what is given. An integer also fits a Float parameter,
// so 2 may stand for 2.0, but 2.5 does not fit an Int.
bool Fits(ArgKind parameter, ArgKind given) {
    return parameter == ArgKind::None || parameter == given ||
           (parameter == ArgKind::Float && given == ArgKind::Int);
}

ScriptArg OptionalArgument(const json& object, const std::string& pointer) {
    const auto it = object.find("argument");
    return it == object.end() ? ScriptArg{} : Argument(*it, At(pointer, "argument"));
}

// pref, text and active take one condition or a list of them.
template <class Parse>
void OneOrMany(const json& value, const std::string& pointer, std::vector<Condition>& out,
               Parse parse) {
    // A single condition keeps the pointer of its key, such as /steps/2/expect/pref, while one in
    // a list gets its index added, /steps/2/expect/pref/0. A later failure can then name the exact
    // condition.
    if (!value.is_array()) {
        out.push_back(Condition{pointer, parse(value, pointer)});
        return;
    }
    // An empty list would check nothing and still pass, so it counts as an error.
    if (value.empty()) Fail(pointer, "expected at least one condition");
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(Condition{At(pointer, i), parse(value[i], At(pointer, i))});
}

// "value" must be present but may be null, which leaves c.value unset. That keeps a forgotten
// value apart from one left empty on purpose.
PrefCondition ParsePref(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "{\"key\": K, \"value\": V}");
    CheckKeys(value, pointer, {"key", "value"}, "a pref condition");
    PrefCondition c;
    c.key = String(Member(value, "key", pointer), At(pointer, "key"));
    const json& v = Member(value, "value", pointer);
    if (!v.is_null()) c.value = Pref(v, At(pointer, "value"));
    return c;
}

TextCondition ParseText(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "{\"path\": P, \"value\": V}");
    CheckKeys(value, pointer, {"path", "value"}, "a text condition");
    return {Path(Member(value, "path", pointer), At(pointer, "path")),
            String(Member(value, "value", pointer), At(pointer, "value"))};
}

ActiveCondition ParseActive(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "{\"path\": P, \"value\": true|false}");
    CheckKeys(value, pointer, {"path", "value"}, "an active condition");
    return {Path(Member(value, "path", pointer), At(pointer, "path")),
            Bool(Member(value, "value", pointer), At(pointer, "value"))};
}

// The fallback is the caller's default, since fields and positions each have their own. Zero is
// allowed; the negated test refuses a NaN along with negative numbers.
double Within(const json& object, const std::string& pointer, double fallback) {
    const auto it = object.find("within");
    if (it == object.end()) return fallback;
    if (!it->is_number() || !(it->get<double>() >= 0))
        Expected(At(pointer, "within"), "a non-negative number", *it);
    return it->get<double>();
}

// Builds the list for the "has no field" message from the stored fields and then the readings of
// the type and its bases. "enabled" closes it because ParseField takes that name for every
// component.
std::string FieldNames(const TypeInfo& type) {
    std::string out;
    for (const FieldDesc* f : type.AllFields())
        out += (out.empty() ? "" : ", ") + std::string(f->name);
    for (const TypeInfo* t = &type; t != nullptr; t = t->base)
        for (const ReadingDesc& r : t->readings)
            out += (out.empty() ? "" : ", ") + std::string(r.name);
    return out.empty() ? "enabled" : out + " and enabled";
}

// How many numbers a vector-like kind is written with; 0 for the other kinds.
std::size_t NumbersOf(ValueKind kind, bool& alphaOptional) {
    // The flag is set before the switch, so it has a definite value for every kind, including
    // those that return 0.
    alphaOptional = kind == ValueKind::Color;
    switch (kind) {
        case ValueKind::Vector2:
            return 2;
        case ValueKind::Vector3:
            return 3;
        case ValueKind::Quaternion:
        case ValueKind::Color:
        case ValueKind::Rect:
            return 4;
        default:
            return 0;
    }
}

// The value a field condition expects, checked against the field's kind.
json FieldValueFor(const json& v, const TypeDesc& type, const std::string& pointer,
                   const std::string& field) {
    // Returns the value in the form the condition keeps. Nothing is converted, so a colour given
    // as three numbers stays three long.
    bool alphaOptional = false;
    if (const std::size_t n = NumbersOf(type.kind, alphaOptional); n > 0) {
        const std::string what =
            alphaOptional ? fmt::format("[r, g, b] or [r, g, b, a] for the colour {}", field)
                          : fmt::format("a list of {} numbers for the {} {}", n, type.name, field);
        // Only a colour may be one number short: [1, 0, 0] passes for a Color but not for a
        // Quaternion or a Rect.
        if (!v.is_array() || !(v.size() == n || (alphaOptional && v.size() == 3)))
            Expected(pointer, what, v);
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!v[i].is_number()) Expected(At(pointer, i), "a number", v[i]);
        return v;
    }
    switch (type.kind) {
        // Whole and fractional numbers are both taken for either kind, so 2 can be expected of a
        // Float field.
        case ValueKind::Int:
        case ValueKind::Float:
            if (!v.is_number()) Expected(pointer, fmt::format("a number for {}", field), v);
            return v;
        case ValueKind::Bool:
            if (!v.is_boolean()) Expected(pointer, fmt::format("true or false for {}", field), v);
            return v;
        case ValueKind::String:
            if (!v.is_string()) Expected(pointer, fmt::format("a string for {}", field), v);
            return v;
        // Enum values are given by name, never by number, and the message lists every name the
        // type has.
        case ValueKind::Enum: {
            std::string names;
            for (const auto& [name, number] : type.enumeration->values)
                names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
            if (!v.is_string() || !type.enumeration->Find(v.get<std::string>()))
                Fail(pointer, fmt::format("expected one of {} for the {} {}, found {}", names,
                                          type.name, field, v.dump()));
            return v;
        }
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            // Null is a value of its own here: it expects the reference to be empty. Anything else
            // must be a non-empty object path.
            if (v.is_null()) return v;
            return Path(v, pointer);
        // ParseField has already refused unreadable types, so the kinds that arrive here are the
        // remaining readable ones. The asset's name is not looked up.
        default:  // an asset, by name
            if (!v.is_null() && !v.is_string())
                Expected(pointer, fmt::format("the name of a {} or null for {}", type.name, field),
                         v);
            return v;
    }
}

// The order matters: the component type is needed to find the field, and the field's type to check
// the value. Each error is thus reported at the first member that is wrong.
FieldCondition ParseField(const json& value, const std::string& pointer) {
    RequireObject(value, pointer,
                  "{\"path\": P, \"component\": T, \"field\": F, \"value\": V, \"within\": d}");
    CheckKeys(value, pointer, {"path", "component", "field", "value", "within"},
              "a field condition");
    FieldCondition c;
    c.path = Path(Member(value, "path", pointer), At(pointer, "path"));
    const std::string typeName =
        String(Member(value, "component", pointer), At(pointer, "component"));
    c.component = TypeInfo::Find(typeName);
    if (!c.component)
        Fail(At(pointer, "component"), fmt::format("there is no component type \"{}\"", typeName));
    c.fieldName = String(Member(value, "field", pointer), At(pointer, "field"));
    // A stored field wins over a reading of the same name. If neither is found, only "enabled" is
    // let through, with both pointers left null.
    c.field = c.component->FindField(c.fieldName);
    if (!c.field) c.reading = c.component->FindReading(c.fieldName);
    if (!c.field && !c.reading && c.fieldName != "enabled")
        Fail(At(pointer, "field"), fmt::format("{} has no field \"{}\"; it has {}", typeName,
                                               c.fieldName, FieldNames(*c.component)));
    // With neither a field nor a reading, the name can only be "enabled", which is compared as a
    // bool.
    const TypeDesc& type = c.field     ? *c.field->type
                           : c.reading ? *c.reading->type
                                       : DescribeType<bool>();
    const std::string field = typeName + "." + c.fieldName;
    // This has to come before FieldValueFor, whose default branch would take an unreadable type
    // for an asset and accept a name for it.
    if (!IsReadable(type))
        Fail(At(pointer, "field"),
             fmt::format("{} is a {}; a field condition reads numbers, bools, strings, enums, "
                         "vectors, rotations, colours, rects, references and assets",
                         field, type.name));
    c.value = FieldValueFor(Member(value, "value", pointer), type, At(pointer, "value"), field);
    bool alphaOptional = false;
    // Vectors, rotations, colours and rects count as numeric too. For the other kinds "within"
    // would have no effect, so it is refused rather than ignored.
    const bool numeric = type.kind == ValueKind::Int || type.kind == ValueKind::Float ||
                         NumbersOf(type.kind, alphaOptional) > 0;
    if (value.contains("within") && !numeric)
        Fail(At(pointer, "within"),
             fmt::format("{} is a {}, compared exactly; \"within\" is for numbers", field,
                         type.name));
    c.within = Within(value, pointer, FieldCondition::kDefaultWithin);
    return c;
}

PositionCondition ParsePosition(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "{\"path\": P, \"value\": [x, y, z], \"within\": d}");
    CheckKeys(value, pointer, {"path", "value", "within"}, "a position condition");
    PositionCondition c;
    c.path = Path(Member(value, "path", pointer), At(pointer, "path"));
    const json& v = Member(value, "value", pointer);
    const std::string at = At(pointer, "value");
    // The size is checked before the loop, which reads exactly three entries.
    if (!v.is_array() || v.size() != 3) Expected(at, "a world position [x, y, z]", v);
    for (std::size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) Expected(At(at, i), "a number", v[i]);
        c.value[i] = v[i].get<double>();
    }
    c.within = Within(value, pointer, PositionCondition::kDefaultWithin);
    return c;
}

// The allowed keys come from the caller, so one reader serves both "expect" and "until". An
// expectation that holds only picture checks passes the empty test and returns an empty list, as
// those checks are kept elsewhere.
std::vector<Condition> Conditions(const json& value, const std::string& pointer,
                                  std::initializer_list<std::string_view> allowed,
                                  std::string_view owner) {
    RequireObject(value, pointer);
    CheckKeys(value, pointer, allowed, owner);
    if (value.empty()) Fail(pointer, fmt::format("expected at least one of {}", List(allowed)));
    std::vector<Condition> out;
    for (const auto& [key, v] : value.items()) {
        const std::string at = At(pointer, key);
        // The picture's checks are read by PictureChecks.
        if (key == "pixels" || key == "image") continue;
        // The pref, text, active, field and position keys share OneOrMany, so each takes a single
        // condition or a list. The branches below take one fixed form.
        if (key == "pref")
            OneOrMany(v, at, out, ParsePref);
        else if (key == "text")
            OneOrMany(v, at, out, ParseText);
        else if (key == "active")
            OneOrMany(v, at, out, ParseActive);
        else if (key == "field")
            OneOrMany(v, at, out, ParseField);
        else if (key == "position")
            OneOrMany(v, at, out, ParsePosition);
        else if (key == "scene")
            out.push_back(Condition{at, SceneCondition{String(v, at)}});
        else if (key == "noTrace")
            out.push_back(Condition{at, NoTraceCondition{Pattern(v, at)}});
        else if (key == "count") {
            // Both members are required, and "is" may be 0.
            RequireObject(v, at, "{\"of\": pattern, \"is\": n}");
            CheckKeys(v, at, {"of", "is"}, "a count");
            out.push_back(
                Condition{at, TraceCountCondition{Pattern(Member(v, "of", at), At(at, "of")),
                                                  Count(Member(v, "is", at), At(at, "is"))}});
        } else {
            // Only "trace" can reach this branch, as CheckKeys has refused unknown keys. Even a
            // single pattern has to stand in a list, and the patterns keep the order they are
            // written in.
            if (!v.is_array() || v.empty()) Expected(at, "a non-empty list of trace patterns", v);
            TraceOrderCondition order;
            for (std::size_t i = 0; i < v.size(); ++i)
                order.patterns.push_back(Pattern(v[i], At(at, i)));
            out.push_back(Condition{at, std::move(order)});
        }
    }
    return out;
}

// The component type, the method and the argument's kind are all checked while the script is read,
// so a misspelt method fails before any step runs. The object's path is checked for form only.
CallAction ParseCall(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "{\"object\", \"component\", \"method\", \"argument\"}");
    CheckKeys(value, pointer, {"object", "component", "method", "argument"}, "a call");
    CallAction call;
    call.object = Path(Member(value, "object", pointer), At(pointer, "object"));
    const std::string typeName =
        String(Member(value, "component", pointer), At(pointer, "component"));
    call.component = TypeInfo::Find(typeName);
    if (!call.component)
        Fail(At(pointer, "component"), fmt::format("there is no component type \"{}\"", typeName));
    call.method = String(Member(value, "method", pointer), At(pointer, "method"));
    const MethodDesc* method = call.component->FindMethod(call.method);
    if (!method)
        Fail(At(pointer, "method"), fmt::format("{} has no method \"{}\"", typeName, call.method));
    call.argument = OptionalArgument(value, pointer);
    // The error points at the argument when there is one and otherwise at the call itself. A Float
    // method called without an argument fails here, since the empty kind does not fit Float.
    if (!Fits(method->arg, KindOf(call.argument)))
        Fail(value.contains("argument") ? At(pointer, "argument") : pointer,
             fmt::format("{}.{} expects {}", typeName, call.method, ArgKindName(method->arg)));
    return call;
}

// Unlike the method of a call, the function's name is not looked up here: no component is named
// that could be asked for it.
AnimEventAction ParseAnimEvent(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "{\"object\", \"function\", \"argument\"}");
    CheckKeys(value, pointer, {"object", "function", "argument"}, "an animation event");
    AnimEventAction event;
    event.object = Path(Member(value, "object", pointer), At(pointer, "object"));
    event.function = String(Member(value, "function", pointer), At(pointer, "function"));
    event.argument = OptionalArgument(value, pointer);
    return event;
}

// All three groups are optional, and a step need only name the inputs it sets. The names
// themselves are not checked against any list.
InputAction ParseInput(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "{\"axes\", \"buttons\", \"keys\"}");
    CheckKeys(value, pointer, {"axes", "buttons", "keys"}, "an input");
    InputAction input;
    for (const auto& [group, entries] : value.items()) {
        const std::string at = At(pointer, group);
        RequireObject(entries, at, "an object of names");
        for (const auto& [name, v] : entries.items()) {
            // Axes take numbers and the other two groups take booleans. CheckKeys has left only
            // "buttons" and "keys" for the else branch.
            if (group == "axes") {
                if (!v.is_number()) Expected(At(at, name), "a number", v);
                input.axes.emplace_back(name, v.get<double>());
            } else {
                (group == "buttons" ? input.buttons : input.keys)
                    .emplace_back(name, Bool(v, At(at, name)));
            }
        }
    }
    return input;
}

// A picture file name: relative, inside the pictures folder, ending in .png.
std::string PictureFile(const json& value, const std::string& pointer) {
    // The check works on the name alone and doesn't touch the disk. Any \"..\" part is refused,
    // even in \"a/../b.png\" where it would stay inside. The extension is compared exactly, so
    // \"menu.PNG\" is refused too.
    std::string file = String(value, pointer);
    const std::filesystem::path path(file);
    bool escapes = path.is_absolute();
    for (const auto& part : path) escapes = escapes || part == "..";
    if (file.empty() || escapes || path.extension() != ".png")
        Fail(pointer, fmt::format("expected a relative .png file name such as \"menu.png\", "
                                  "found \"{}\"",
                                  file));
    return file;
}

// Both ends are included, and the negated test refuses a NaN.
double Fraction(const json& value, const std::string& pointer) {
    if (!value.is_number()) Expected(pointer, "a number from 0 to 1", value);
    const double f = value.get<double>();
    if (!(f >= 0 && f <= 1))
        Fail(pointer, fmt::format("expected a number from 0 to 1, found {}", value.dump()));
    return f;
}

PixelCheck ParsePixelCheck(const json& value, const std::string& pointer) {
    RequireObject(
        value, pointer,
        "{\"rect\": [x, y, w, h] or \"object\": P, \"color\": [r, g, b], \"tolerance\": t}");
    CheckKeys(value, pointer, {"rect", "object", "color", "tolerance"}, "a pixel check");
    PixelCheck check;
    check.pointer = pointer;
    // The two are equal when both or neither are present, so this one test enforces exactly one of
    // them.
    if (value.contains("rect") == value.contains("object"))
        Fail(pointer, "a pixel check measures either a \"rect\" or an \"object\"");
    if (const auto it = value.find("object"); it != value.end()) {
        check.object = Path(*it, At(pointer, "object"));
    } else {
        const std::string rectAt = At(pointer, "rect");
        const json& rect = value["rect"];
        if (!rect.is_array() || rect.size() != 4)
            Expected(rectAt, "[x, y, width, height] in fractions of the picture from its top left",
                     rect);
        double r[4];
        for (std::size_t i = 0; i < 4; ++i) r[i] = Fraction(rect[i], At(rectAt, i));
        // The small slack lets through a region that ends at the picture's edge but whose sum
        // rounds to just over 1. A real overlap is refused: [0.5, 0, 0.6, 1] reaches 1.1 across.
        if (r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > 1 + 1e-9 || r[1] + r[3] > 1 + 1e-9)
            Fail(rectAt,
                 fmt::format("expected a region of positive size inside the picture, found {}",
                             rect.dump()));
        check.region = {r[0], r[1], r[2], r[3]};
    }
    const std::string colorAt = At(pointer, "color");
    const json& color = Member(value, "color", pointer);
    if (!color.is_array() || (color.size() != 3 && color.size() != 4))
        Expected(colorAt, "[r, g, b] or [r, g, b, a] from 0 to 1", color);
    // The fourth number starts at 1 for a colour without alpha. Then check.alpha is false, which
    // keeps [1, 0, 0] distinct from [1, 0, 0, 1] although both store the same four numbers.
    double c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < color.size(); ++i) c[i] = Fraction(color[i], At(colorAt, i));
    check.color = {c[0], c[1], c[2], c[3]};
    check.alpha = color.size() == 4;
    // Without a tolerance the default of PixelCheck stays.
    if (const auto it = value.find("tolerance"); it != value.end())
        check.tolerance = Fraction(*it, At(pointer, "tolerance"));
    return check;
}

// The checks on the picture an expectation may hold beside its conditions.
void PictureChecks(const json& value, const std::string& pointer, ExpectAction& expect) {
    // Relies on Conditions having run first on the same value: it made sure this is an object with
    // known keys. Both kinds of check are optional here.
    if (const auto it = value.find("pixels"); it != value.end()) {
        const std::string at = At(pointer, "pixels");
        if (!it->is_array() || it->empty()) Expected(at, "a non-empty list of pixel checks", *it);
        for (std::size_t i = 0; i < it->size(); ++i)
            expect.pixels.push_back(ParsePixelCheck((*it)[i], At(at, i)));
    }
    if (const auto it = value.find("image"); it != value.end())
        expect.image = ImageCheck{At(pointer, "image"), PictureFile(*it, At(pointer, "image"))};
}

// Expects a key from kActionKeys. Whatever is not matched above the end is read as an expectation,
// so a new action needs its branch before that.
Action ParseAction(std::string_view key, const json& value, const std::string& pointer) {
    if (key == "click") return ClickAction{Path(value, pointer)};
    if (key == "call") return ParseCall(value, pointer);
    if (key == "animEvent") return ParseAnimEvent(value, pointer);
    if (key == "input") return ParseInput(value, pointer);
    if (key == "controlMode") {
        const std::string mode = String(value, pointer);
        if (mode != "simple" && mode != "touch")
            Fail(pointer, fmt::format("expected \"simple\" or \"touch\", found \"{}\"", mode));
        return ControlModeAction{mode == "simple" ? ControlModeChoice::simple
                                                  : ControlModeChoice::touch};
    }
    // Waits may be zero, unlike the script's frame time and time limit. Each keeps its own type,
    // so game time, real time and frames are not mixed.
    if (key == "wait") return WaitAction{Seconds(value, pointer, true)};
    if (key == "waitRealtime") return WaitRealtimeAction{Seconds(value, pointer, true)};
    if (key == "waitFrames") return WaitFramesAction{Count(value, pointer)};
    if (key == "waitFor") return WaitForAction{Pattern(value, pointer)};
    if (key == "screenshot") return ScreenshotAction{PictureFile(value, pointer)};
    // The same object is read twice: Conditions skips the picture keys and PictureChecks picks up
    // only those.
    ExpectAction expect{Conditions(value, pointer, kExpectKeys, "an expectation"), {}, {}};
    PictureChecks(value, pointer, expect);
    return expect;
}

ScriptStep ParseStep(const json& value, const std::string& pointer) {
    RequireObject(value, pointer, "a step (an object)");
    CheckKeys(value, pointer, kStepKeys, "a step");
    ScriptStep step;
    step.pointer = pointer;
    std::string actionKey;
    // The loop runs through the whole table instead of stopping at the first match, so that a
    // second action is noticed: a step with \"click\" and \"wait\" is refused with both named.
    for (std::string_view key : kActionKeys) {
        if (!value.contains(key)) continue;
        if (!actionKey.empty())
            Fail(pointer, fmt::format("a step does one action; this one has both \"{}\" and \"{}\"",
                                      actionKey, key));
        actionKey = key;
    }
    if (actionKey.empty())
        Fail(pointer, fmt::format("a step needs one action: {}", List(kActionKeys)));
    // The gates from here on are independent and optional, and a step may carry several at once.
    // One that is absent leaves its member as ScriptStep sets it up.
    if (const auto it = value.find("at"); it != value.end())
        step.at = Seconds(*it, At(pointer, "at"), true);
    if (const auto it = value.find("atRealtime"); it != value.end())
        step.atRealtime = Seconds(*it, At(pointer, "atRealtime"), true);
    if (const auto it = value.find("frame"); it != value.end())
        step.frame = Count(*it, At(pointer, "frame"));
    if (const auto it = value.find("after"); it != value.end())
        step.after = Pattern(*it, At(pointer, "after"));
    if (const auto it = value.find("until"); it != value.end())
        step.until = Conditions(*it, At(pointer, "until"), kUntilKeys, "an until condition");
    // The step keeps two pointers, one to itself and one to its action, such as /steps/4 and
    // /steps/4/click, so an error can name either.
    step.actionPointer = At(pointer, actionKey);
    step.action = ParseAction(actionKey, value[actionKey], step.actionPointer);
    return step;
}

}  // namespace

// True as soon as one step saves a picture or checks one. Expectations with only state or trace
// conditions don't count.
bool Script::needsView() const {
    for (const ScriptStep& step : steps) {
        if (std::holds_alternative<ScreenshotAction>(step.action)) return true;
        if (const auto* expect = std::get_if<ExpectAction>(&step.action))
            if (!expect->pixels.empty() || expect->image) return true;
    }
    return false;
}

// Only \"steps\" is required. Each other key that is absent leaves the member at the default of
// Script, and the first bad value ends the parse with a ScriptError, so no half-read script is
// returned.
Script ParseScript(const nlohmann::json& document) {
    RequireObject(document, "", "a script (an object with \"steps\")");
    CheckKeys(document, "", kScriptKeys, "a script");
    Script script;
    if (const auto it = document.find("scene"); it != document.end())
        script.scene = String(*it, "/scene");
    if (const auto it = document.find("profile"); it != document.end()) {
        RequireObject(*it, "/profile", "an object of key → value");
        for (const auto& [key, value] : it->items())
            script.profile.emplace_back(key, Pref(value, At("/profile", key)));
    }
    if (const auto it = document.find("frameTime"); it != document.end()) {
        // Seconds rules out zero and negative values first; the session's own limits then narrow
        // the range, both ends included.
        script.frameTime = Seconds(*it, "/frameTime", false);
        if (script.frameTime < SessionOptions::kMinFrameTime ||
            script.frameTime > SessionOptions::kMaxFrameTime)
            Fail("/frameTime", fmt::format("expected a frame time from {} to {} seconds, found {}",
                                           SessionOptions::kMinFrameTime,
                                           SessionOptions::kMaxFrameTime, it->dump()));
    }
    // The cast loses nothing, because Count returns no negative number.
    if (const auto it = document.find("seed"); it != document.end())
        script.seed = static_cast<std::uint64_t>(Count(*it, "/seed"));
    if (const auto it = document.find("maxSeconds"); it != document.end())
        script.maxSeconds = Seconds(*it, "/maxSeconds", false);
    if (const auto it = document.find("autopilot"); it != document.end()) {
        RequireObject(*it, "/autopilot", "an object of autopilot options");
        CheckKeys(*it, "/autopilot", {"lose", "skipCutscenes"}, "the autopilot");
        // The options are created as soon as the key is there, so an empty object turns the
        // autopilot on with its defaults, while a missing key leaves it unset.
        AutopilotOptions& autopilot = script.autopilot.emplace();
        if (const auto lose = it->find("lose"); lose != it->end())
            autopilot.lose = Bool(*lose, "/autopilot/lose");
        if (const auto skip = it->find("skipCutscenes"); skip != it->end())
            autopilot.skipCutscenes = Bool(*skip, "/autopilot/skipCutscenes");
    }
    if (const auto it = document.find("offline"); it != document.end())
        script.offline = Bool(*it, "/offline");
    if (const auto it = document.find("noFill"); it != document.end())
        script.noFill = Bool(*it, "/noFill");
    if (const auto it = document.find("today"); it != document.end())
        script.today = Count(*it, "/today");
    if (const auto it = document.find("view"); it != document.end()) {
        if (!it->is_array() || it->size() != 2) Expected("/view", "[width, height] in pixels", *it);
        std::int64_t size[2];
        for (std::size_t i = 0; i < 2; ++i) {
            size[i] = Count((*it)[i], At("/view", i));
            // The limits are tested on the 64-bit number, so the casts to int below can't cut
            // anything off.
            if (size[i] < 16 || size[i] > 8192)
                Fail(At("/view", i), fmt::format("expected 16 to 8192 pixels, found {}", size[i]));
        }
        script.viewWidth = static_cast<int>(size[0]);
        script.viewHeight = static_cast<int>(size[1]);
    }
    // The list must be there but may be empty, which gives a script without steps.
    const json& steps = Member(document, "steps", "");
    if (!steps.is_array()) Expected("/steps", "a list of steps", steps);
    for (std::size_t i = 0; i < steps.size(); ++i)
        script.steps.push_back(ParseStep(steps[i], At("/steps", i)));
    return script;
}

}  // namespace hl
