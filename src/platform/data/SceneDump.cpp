// Writing a blueprint's plain instructions back out as JSON.
#include "platform/data/SceneDump.h"

#include "platform/data/TypeInfo.h"

namespace hl {
namespace {

using json = nlohmann::json;

// Copies the first count numbers in order, with no bounds check, so n must point at that many or
// more. With n holding 1, 2, 0, 0 and a count of 2 the result is [1, 2].
json Numbers(const double* n, int count) {
    json out = json::array();
    for (int i = 0; i < count; ++i) out.push_back(n[i]);
    return out;
}

json ColorJson(const Color& c) {
    return json::array({c.r, c.g, c.b, c.a});
}

// Picks the JSON form by the type the variant holds at the moment. An empty argument becomes null
// and an object reference only the word "object", since the reference itself is not followed here;
// a binding gives its object separately under "argumentObject". The last branch hands the value
// straight to json, so a type added to the variant must convert to json or this stops compiling.
template <class Variant>
json ArgumentJson(const Variant& argument) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, Ref<GameObject>>)
                return "object";
            else
                return v;
        },
        argument);
}

json AssetsJson(const SceneAssets& assets) {
    json out = json::object();
    // The reference points into out, so what is pushed through it lands in the result. An empty
    // list still leaves its key with an empty array.
    json& audio = out["audio"] = json::array();
    for (const AudioClip& a : assets.audio)
        audio.push_back({{"name", a.name}, {"length", a.length}});
    json& sprites = out["sprites"] = json::array();
    for (const Sprite& s : assets.sprites)
        sprites.push_back({{"name", s.name},
                           {"shape", static_cast<int>(s.shape)},
                           {"color", ColorJson(s.color)},
                           {"text", s.text},
                           {"textColor", ColorJson(s.textColor)}});
    json& materials = out["materials"] = json::array();
    for (const Material& m : assets.materials) {
        // Colors are keyed by name here, not listed, so if a name came twice the later color would
        // replace the earlier.
        json colors = json::object();
        for (const auto& [name, color] : m.colors) colors[name] = ColorJson(color);
        materials.push_back({{"name", m.name}, {"color", ColorJson(m.color)}, {"colors", colors}});
    }
    json& animations = out["animations"] = json::array();
    for (const AnimationClip& a : assets.animations) {
        json events = json::array();
        for (const AnimationEvent& e : a.events)
            events.push_back({{"time", e.time},
                              {"function", e.function},
                              {"argument", ArgumentJson(e.argument)}});
        animations.push_back(
            {{"name", a.name}, {"length", a.length}, {"loop", a.loop}, {"events", events}});
    }
    json& graphs = out["graphs"] = json::array();
    for (const AnimatorGraph& g : assets.graphs) {
        // An optional that is not set is written as null, which keeps "not given" apart from a
        // real false or 0. Both arms of the conditional are wrapped in json because they need a
        // common type.
        json states = json::array();
        for (const AnimatorState& s : g.states)
            states.push_back({{"name", s.name},
                              {"clip", s.clip},
                              {"speed", s.speed},
                              {"loop", s.loop ? json(*s.loop) : json()}});
        json transitions = json::array();
        for (const AnimatorTransition& t : g.transitions)
            transitions.push_back({{"from", t.from},
                                   {"to", t.to},
                                   {"trigger", t.trigger},
                                   {"bool", t.boolName},
                                   {"value", t.value},
                                   {"exitTime", t.exitTime ? json(*t.exitTime) : json()}});
        graphs.push_back({{"name", g.name},
                          {"states", states},
                          {"defaultState", g.defaultState},
                          {"transitions", transitions}});
    }
    return out;
}

}  // namespace

// Reads the blueprint's private plan; a friend of SceneBlueprint.
class SceneDumper {
public:
    explicit SceneDumper(const SceneBlueprint& bp) : bp_(bp) {}

    // Walks the objects in the blueprint's order and builds each one's components before the
    // object that holds them. The nested braces become JSON objects because each inner pair starts
    // with a string.
    json Dump() const {
        json objects = json::array();
        for (const SceneBlueprint::ObjectSpec& o : bp_.objects_) {
            json components = json::array();
            for (std::uint32_t k = 0; k < o.componentCount; ++k) {
                // An object owns a run of the shared component list: with firstComponent 4 and
                // componentCount 2 it reads entries 4 and 5.
                const SceneBlueprint::ComponentSpec& c = bp_.components_[o.firstComponent + k];
                components.push_back(
                    {{"type", std::string(c.type->name)},
                     {"enabled", c.enabled},
                     {"fields", Fields(c.firstValue, c.valueCount, c.type->AllFields())}});
            }
            objects.push_back(
                {{"name", o.name},
                 {"parent", o.parent == SceneBlueprint::kNone ? json() : json(o.parent)},
                 {"template", o.isTemplate},
                 {"tag", o.tag},
                 {"layer", o.layer},
                 {"active", o.active},
                 {"position", json::array({o.position.x, o.position.y, o.position.z})},
                 {"rotation",
                  json::array({o.rotation.x, o.rotation.y, o.rotation.z, o.rotation.w})},
                 {"scale", json::array({o.scale.x, o.scale.y, o.scale.z})},
                 {"components", components}});
        }
        return {
            {"scene", bp_.sceneName_}, {"assets", AssetsJson(bp_.assets_)}, {"objects", objects}};
    }

private:
    // Turns a run of values into an object keyed by field name. A value carries no name, only its
    // access, so the whole table is searched for the field with the same access; the last match
    // wins, and the name stays "?" when there is none. Used both for components and for records
    // nested in them.
    template <class Table>
    json Fields(std::uint32_t first, std::uint32_t count, const Table& table) const {
        json out = json::object();
        for (std::uint32_t i = 0; i < count; ++i) {
            const SceneBlueprint::ValueSpec& v = bp_.values_[first + i];
            std::string name = "?";
            for (const auto& field : table) {
                const FieldDesc& f = Desc(field);
                if (f.access == v.access) name = std::string(f.name);
            }
            out[name] = Value(v);
        }
        return out;
    }
    // The two overloads let Fields loop over a table of pointers or a table of descriptions with
    // the same code. A pointer is followed unchecked, so such a table must hold no nulls.
    static const FieldDesc& Desc(const FieldDesc* f) { return *f; }
    static const FieldDesc& Desc(const FieldDesc& f) { return f; }

    // Null is tested first, so an empty reference is null whatever the component says. Otherwise
    // object 7 alone gives 7, and object 7 with component 2 gives [7, 2].
    json Reference(std::int64_t object, std::uint32_t component) const {
        if (object == SceneBlueprint::kNull) return nullptr;
        if (component == SceneBlueprint::kNone) return object;
        return json::array({object, component});
    }

    // The kind decides which part of the value is read: integer, numbers, or the run given by
    // first and count. Lists and records call back into Value, so nesting may go to any depth as
    // long as no value contains itself.
    json Value(const SceneBlueprint::ValueSpec& v) const {
        const TypeDesc& type = *v.type;
        switch (type.kind) {
            case ValueKind::Int:
            case ValueKind::Enum:
                return v.integer;
            case ValueKind::Float:
                return v.numbers[0];
            case ValueKind::Bool:
                return v.integer != 0;
            // For a string, integer is a position in the blueprint's string list, not the text.
            case ValueKind::String:
                return bp_.strings_[static_cast<std::size_t>(v.integer)];
            // Elements lie side by side in the shared value list: first 10 and count 3 read values
            // 10, 11 and 12.
            case ValueKind::List: {
                json out = json::array();
                for (std::uint32_t i = 0; i < v.count; ++i)
                    out.push_back(Value(bp_.values_[v.first + i]));
                return out;
            }
            case ValueKind::Record:
                return Fields(v.first, v.count, type.record->fields);
            case ValueKind::ObjectRef:
                return Reference(v.integer, SceneBlueprint::kNone);
            case ValueKind::ComponentRef:
                return Reference(v.integer, v.component);
            // The null test must come before AssetName, which uses the number as an index without
            // checking it.
            case ValueKind::Asset:
                return v.integer == SceneBlueprint::kNull ? json()
                                                          : json(AssetName(type.asset, v.integer));
            case ValueKind::Vector2:
                return Numbers(v.numbers, 2);
            case ValueKind::Vector3:
                return Numbers(v.numbers, 3);
            case ValueKind::Quaternion:
            case ValueKind::Color:
            case ValueKind::Rect:
                return Numbers(v.numbers, 4);
            // The integer is a position in the binding list. The target is written as a pair of
            // object and component without going through Reference.
            case ValueKind::Binding: {
                const SceneBlueprint::BindingSpec& b =
                    bp_.bindings_[static_cast<std::size_t>(v.integer)];
                return {
                    {"target", json::array({b.targetObject, b.targetComponent})},
                    {"method", b.method},
                    {"argument", ArgumentJson(b.argument)},
                    {"argumentObject",
                     b.argumentObject == SceneBlueprint::kNone ? json() : json(b.argumentObject)}};
            }
        }
        // Reached only by a kind the switch does not list. A new kind needs its own case above, or
        // its values are dumped as null.
        return nullptr;
    }

    // The index counts within the list of its own kind, so the same number names different assets
    // under different kinds. It must be inside that list.
    std::string AssetName(AssetKind kind, std::int64_t index) const {
        const auto i = static_cast<std::size_t>(index);
        const SceneAssets& a = bp_.assets_;
        switch (kind) {
            case AssetKind::AudioClip:
                return a.audio[i].name;
            case AssetKind::Sprite:
                return a.sprites[i].name;
            case AssetKind::Material:
                return a.materials[i].name;
            case AssetKind::AnimationClip:
                return a.animations[i].name;
            case AssetKind::AnimatorGraph:
                return a.graphs[i].name;
        }
        return {};
    }

    // Held by reference, so the blueprint must outlive the dumper.
    const SceneBlueprint& bp_;
};

// The dumper lasts only for this statement. The JSON returned holds its own copies and stays valid
// after the blueprint is gone.
json DumpBlueprint(const SceneBlueprint& blueprint) {
    return SceneDumper(blueprint).Dump();
}

}  // namespace hl
