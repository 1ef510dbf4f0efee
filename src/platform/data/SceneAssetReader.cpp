// Asset entries are plain objects of known keys; an entry without a usable name is reported and
// left out, so the name index only ever holds real assets.
#include "platform/data/SceneAssetReader.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

namespace hl {

using Scope = JsonChecker::Scope;

// Fills the asset lists from the "assets" object of a scene file and keeps, for each asset kind,
// an index from name to position in its list. Read picks the list by key, ReadList walks its
// entries and calls the Fill method of the kind, and faults go to check_ while reading goes on, so
// one pass can gather many issues. The scopes have to nest as the JSON does, since they form the
// pointer of each issue. Animation clips must be indexed before graphs are read, because FillState
// looks them up through Find.
void SceneAssetReader::Read(const json& assets, SceneAssets& out) {
    if (!assets.is_object()) {
        check_.Expected(
            "an object with \"audio\", \"sprites\", \"materials\", \"animations\" and "
            "\"graphs\"",
            assets);
        return;
    }
    // Graphs name clips, so they are read once every clip of the file is known.
    const json* graphs = nullptr;
    for (auto it = assets.begin(); it != assets.end(); ++it) {
        const std::string& key = it.key();
        const json& list = it.value();
        Scope s(check_, key);
        if (key == "audio")
            ReadList(list, out.audio, [this](const json& n, AudioClip& a) { FillAudio(n, a); });
        else if (key == "sprites")
            ReadList(list, out.sprites, [this](const json& n, Sprite& a) { FillSprite(n, a); });
        else if (key == "materials")
            ReadList(list, out.materials,
                     [this](const json& n, Material& a) { FillMaterial(n, a); });
        else if (key == "animations")
            ReadList(list, out.animations,
                     [this](const json& n, AnimationClip& a) { FillAnimation(n, a); });
        else if (key == "graphs")
            graphs = &list;
        else
            check_.UnknownKey(key);
    }
    if (graphs) {
        // The loop's scope for this key has ended, so it is entered again; without it the issues
        // of graphs would lack the "graphs" part of their pointer.
        Scope s(check_, "graphs");
        ReadList(*graphs, out.graphs, [this](const json& n, AnimatorGraph& a) { FillGraph(n, a); });
    }
}

// The number found is the asset's position in its output list, not in the JSON list; the two
// differ once an entry has been left out. Null means that no asset of this kind has the name.
const std::uint32_t* SceneAssetReader::Find(AssetKind kind, std::string_view name) const {
    const Names& names = names_[static_cast<int>(kind)];
    const auto found = names.find(name);
    return found == names.end() ? nullptr : &found->second;
}

// Works in two passes: the first fills the output list, the second indexes the names. The fill
// callable reports its own faults and returns nothing, so an asset with, say, a bad colour still
// enters the list with its default colour and its name can be found.
template <class Asset, class Fill>
void SceneAssetReader::ReadList(const json& list, std::vector<Asset>& out, Fill&& fill) {
    const std::string kind(AssetKindName(Asset::kKind));
    if (!list.is_array()) {
        check_.Expected("a list of " + kind + "s", list);
        return;
    }
    // Filled in full before the names are indexed: the index holds views of the names.
    out.reserve(list.size());
    // Remembers where each kept asset stood in the JSON. If the second of three entries has no
    // name, the output holds two assets and this holds 0 and 2, so an issue about the last one
    // still points at index 2.
    std::vector<std::uint32_t> listIndex;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Scope s(check_, i);
        const json& node = list[i];
        if (!node.is_object()) {
            check_.Expected("an object describing a " + kind, node);
            continue;
        }
        const auto name = node.find("name");
        if (name == node.end()) check_.Missing("name");
        Asset asset;
        fill(node, asset);
        // Comes after the fill so that the other keys of a nameless entry are checked too. A name
        // that is not a string needs no report here, since the fill has already made one through
        // ReadString.
        if (name == node.end() || !name->is_string()) continue;
        out.push_back(std::move(asset));
        listIndex.push_back(static_cast<std::uint32_t>(i));
    }
    Names& names = names_[static_cast<int>(Asset::kKind)];
    for (std::uint32_t k = 0; k < out.size(); ++k) {
        // emplace keeps the first asset of a name. A later one stays in the output list but is not
        // indexed, so Find leads to the first.
        if (names.emplace(out[k].name, k).second) continue;
        Scope s(check_, listIndex[k]);
        Scope n(check_, "name");
        check_.Report("duplicate " + kind + " name " + JsonChecker::Quoted(out[k].name));
    }
}

// A missing length is no issue here: the clip keeps its default, and JsonSceneJob passes the audio
// clips to ReadClipLengths after the blueprint is made.
void SceneAssetReader::FillAudio(const json& node, AudioClip& clip) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        Scope s(check_, key);
        if (key == "name")
            check_.ReadString(it.value(), clip.name);
        else if (key == "length")
            check_.ReadLength(it.value(), clip.length);
        else
            check_.UnknownKey(key);
    }
}

// No key is required here; the check for a missing name is in ReadList. A key that is absent or
// fails to read leaves the sprite's default in place.
void SceneAssetReader::FillSprite(const json& node, Sprite& sprite) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        Scope s(check_, key);
        if (key == "name") {
            check_.ReadString(it.value(), sprite.name);
        } else if (key == "color") {
            check_.ReadColor(it.value(), sprite.color);
        } else if (key == "text") {
            check_.ReadString(it.value(), sprite.text);
        } else if (key == "textColor") {
            check_.ReadColor(it.value(), sprite.textColor);
        } else if (key == "shape") {
            std::string shape;
            // ReadString has already reported the fault; leaving the iteration this way still pops
            // the key, as the scope belongs to the loop body.
            if (!check_.ReadString(it.value(), shape)) continue;
            // The position in the table becomes the enum value, so a name found at index 2 gives
            // the SpriteShape of value 2. The table and the enum must keep the same order, and the
            // message below spells the names out by hand, so a new shape has to be added there as
            // well.
            const auto found =
                std::find(std::begin(kSpriteShapeNames), std::end(kSpriteShapeNames), shape);
            if (found == std::end(kSpriteShapeNames))
                check_.Report("expected one of rect, roundedRect, circle, ring, diamond, got " +
                              JsonChecker::Quoted(shape));
            else
                sprite.shape = static_cast<SpriteShape>(found - std::begin(kSpriteShapeNames));
        } else {
            check_.UnknownKey(key);
        }
    }
}

void SceneAssetReader::FillMaterial(const json& node, Material& material) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "name") {
            check_.ReadString(v, material.name);
        } else if (key == "color") {
            check_.ReadColor(v, material.color);
        } else if (key == "colors") {
            if (!v.is_object()) {
                check_.Expected("an object of colours by property name", v);
                continue;
            }
            for (auto c = v.begin(); c != v.end(); ++c) {
                // The property name is entered as well, so a bad colour is reported at its own
                // key. Only colours that read well are stored; a bad one leaves no entry in the
                // map.
                Scope p(check_, c.key());
                Color color;
                if (check_.ReadColor(c.value(), color)) material.colors[c.key()] = color;
            }
        } else {
            check_.UnknownKey(key);
        }
    }
}

void SceneAssetReader::FillAnimation(const json& node, AnimationClip& clip) {
    // Events wait until the loop is over, because FillEvent compares each time with clip.length
    // and the keys are not assumed to come in a helpful order.
    const json* events = nullptr;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "name")
            check_.ReadString(v, clip.name);
        else if (key == "length")
            check_.ReadLength(v, clip.length);
        else if (key == "loop")
            check_.ReadBool(v, clip.loop);
        else if (key != "events")
            check_.UnknownKey(key);
        else if (v.is_array())
            events = &v;
        else
            check_.Expected("a list of animation events", v);
    }
    if (!events) return;
    Scope s(check_, "events");
    // One slot for each JSON entry, so slot i and the pointer index i belong together while the
    // events are filled. A faulty entry keeps its slot with default values; the issue reported for
    // it marks the file as bad.
    clip.events.resize(events->size());
    for (std::size_t i = 0; i < events->size(); ++i) {
        Scope e(check_, i);
        FillEvent((*events)[i], clip.length, clip.events[i]);
    }
    // Sorted only after the filling, which relies on the file's order. The stable sort keeps
    // events of equal time as the file lists them: A at 0.5, B at 0.2 and C at 0.5 become B, A, C.
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

// The clip's length must be settled before the call. The two flags record that a key is present,
// not that its value is good, so a bad time gives one issue and not a second one saying it is
// missing.
void SceneAssetReader::FillEvent(const json& node, double clipLength, AnimationEvent& event) {
    if (!node.is_object()) {
        check_.Expected("an animation event {\"time\", \"function\", \"argument\"}", node);
        return;
    }
    bool hasTime = false;
    bool hasFunction = false;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "time") {
            hasTime = true;
            if (!v.is_number() || v.get<double>() < 0)
                check_.Expected("a time in seconds, 0 or more", v);
            else if (v.get<double>() > clipLength)
                check_.Report("the event at " + v.dump() + " s comes after the clip's end at " +
                              json(clipLength).dump() + " s");
            else
                event.time = v.get<double>();
        } else if (key == "function") {
            hasFunction = true;
            if (v.is_string() && !v.get_ref<const std::string&>().empty())
                event.function = v.get_ref<const std::string&>();
            else
                check_.Expected("a method name", v);
        } else if (key == "argument") {
            // Positive integers are parsed as unsigned, and one above the int64 maximum would turn
            // negative when read as signed. 9223372036854775808 therefore fails the first test, is
            // not a float either, and ends in the report. A null is accepted and leaves the
            // argument at its default.
            constexpr auto kMax =
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (v.is_number_integer() &&
                (!v.is_number_unsigned() || v.get<std::uint64_t>() <= kMax))
                event.argument = v.get<std::int64_t>();
            else if (v.is_number_float())
                event.argument = v.get<double>();
            else if (v.is_string())
                event.argument = v.get<std::string>();
            else if (!v.is_null())
                check_.Expected("an int, a number or a string", v);
        } else {
            check_.UnknownKey(key);
        }
    }
    if (!hasTime) check_.Missing("time");
    if (!hasFunction) check_.Missing("function");
}

// States come first: the default state and the transitions name them.
void SceneAssetReader::FillGraph(const json& node, AnimatorGraph& graph) {
    // The loop only notes where the parts are, so their order in the file does not matter. The
    // pointers lead into node, which outlives this call.
    const json* states = nullptr;
    const json* defaultState = nullptr;
    const json* transitions = nullptr;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "name")
            check_.ReadString(v, graph.name);
        else if (key == "states")
            states = &v;
        else if (key == "defaultState")
            defaultState = &v;
        else if (key == "transitions")
            transitions = &v;
        else
            check_.UnknownKey(key);
    }
    if (!states) {
        check_.Missing("states");
        return;
    }
    {
        Scope s(check_, "states");
        // Without states there is nothing to check names against, so reading stops here instead of
        // reporting every default state and transition as unknown.
        if (!states->is_array() || states->empty()) {
            check_.Expected("a list of one or more states", *states);
            return;
        }
        graph.states.resize(states->size());
        for (std::size_t i = 0; i < states->size(); ++i) {
            Scope e(check_, i);
            FillState((*states)[i], graph.states[i]);
            if (graph.states[i].name.empty()) continue;  // already reported
            // Looks only at earlier states, so the first of a name is never blamed, and stops at
            // the first match, so each repeat is reported once. For idle, run, idle, idle the
            // issues are at indices 2 and 3, one each.
            for (std::size_t k = 0; k < i; ++k) {
                if (graph.states[k].name != graph.states[i].name) continue;
                Scope n(check_, "name");
                check_.Report("duplicate state name " + JsonChecker::Quoted(graph.states[i].name));
                break;
            }
        }
    }
    if (defaultState) {
        Scope s(check_, "defaultState");
        // The empty name that stands for any state is not offered here, since a default has to be
        // one particular state. If the key is absent, graph.defaultState keeps its default.
        CheckStateName(*defaultState, graph, false, graph.defaultState);
    }
    if (!transitions) return;
    Scope s(check_, "transitions");
    if (!transitions->is_array()) {
        check_.Expected("a list of transitions", *transitions);
        return;
    }
    // Transitions keep the file's order, and a faulty one keeps its place, so the indices match
    // those of the JSON list.
    graph.transitions.resize(transitions->size());
    for (std::size_t i = 0; i < transitions->size(); ++i) {
        Scope e(check_, i);
        FillTransition((*transitions)[i], graph, graph.transitions[i]);
    }
}

// Only the name is required. A state without a clip raises no issue, and speed and loop keep their
// defaults when absent.
void SceneAssetReader::FillState(const json& node, AnimatorState& state) {
    if (!node.is_object()) {
        check_.Expected("a state {\"name\", \"clip\", \"speed\", \"loop\"}", node);
        return;
    }
    bool hasName = false;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "name") {
            hasName = true;
            if (v.is_string() && !v.get_ref<const std::string&>().empty())
                state.name = v.get_ref<const std::string&>();
            else
                check_.Expected("a state name", v);
        } else if (key == "clip") {
            if (!v.is_string())
                check_.Expected("the name of a declared animation clip", v);
            else if (!Find(AssetKind::AnimationClip, v.get_ref<const std::string&>()))
                check_.Report("no animation clip named " +
                              JsonChecker::Quoted(v.get_ref<const std::string&>()) +
                              " is declared in \"assets\"");
            else
                state.clip = v.get_ref<const std::string&>();
        } else if (key == "speed") {
            if (!v.is_number() || v.get<double>() < 0)
                check_.Expected("a speed, 0 or more", v);
            else
                state.speed = v.get<double>();
        } else if (key == "loop") {
            bool loop = false;
            // Assigned only after a good read, so a state that gives no loop of its own keeps the
            // default of state.loop.
            if (check_.ReadBool(v, loop)) state.loop = loop;
        } else {
            check_.UnknownKey(key);
        }
    }
    if (!hasName) check_.Missing("name");
}

// The graph's states must be filled already, as both ends are checked against them. Conditions may
// be combined: a transition can give a trigger and an exit time together, and one of the three is
// enough to satisfy the check at the end.
void SceneAssetReader::FillTransition(const json& node, const AnimatorGraph& graph,
                                      AnimatorTransition& transition) {
    if (!node.is_object()) {
        check_.Expected(
            "a transition {\"from\", \"to\", \"trigger\", \"bool\", \"value\", "
            "\"exitTime\"}",
            node);
        return;
    }
    // Shared by "trigger" and "bool"; the issue lands on the right key because the caller's scope
    // is open during the call.
    const auto parameterName = [this](const json& v, std::string& out) {
        if (v.is_string() && !v.get_ref<const std::string&>().empty())
            out = v.get_ref<const std::string&>();
        else
            check_.Expected("a parameter name", v);
    };
    bool hasTo = false;
    bool hasValue = false;
    bool hasCondition = false;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "from") {
            // Here an empty name is allowed and stands for any state, which "to" does not permit.
            // A missing "from" is not reported and leaves transition.from at its default.
            CheckStateName(v, graph, true, transition.from);
        } else if (key == "to") {
            hasTo = true;
            CheckStateName(v, graph, false, transition.to);
        } else if (key == "trigger") {
            hasCondition = true;
            parameterName(v, transition.trigger);
        } else if (key == "bool") {
            hasCondition = true;
            parameterName(v, transition.boolName);
        } else if (key == "value") {
            hasValue = true;
            check_.ReadBool(v, transition.value);
        } else if (key == "exitTime") {
            hasCondition = true;
            if (!v.is_number() || v.get<double>() < 0)
                check_.Expected("a normalized time, 0 or more", v);
            else
                transition.exitTime = v.get<double>();
        } else {
            check_.UnknownKey(key);
        }
    }
    if (!hasTo) check_.Missing("to");
    // Without a condition a transition would be taken on every frame.
    if (!hasCondition)
        check_.Report("a transition needs a \"trigger\", a \"bool\" or an \"exitTime\"");
    // Asks the node for the key instead of testing boolName, so a "bool" that is present but
    // faulty gives its own issue and not this one too. It runs after the loop because "value" may
    // be met before "bool".
    if (hasValue && node.find("bool") == node.end()) {
        Scope s(check_, "value");
        check_.Report("\"value\" belongs to a \"bool\" condition, which this transition lacks");
    }
}

// Writes the name only when it is accepted, so an unknown one leaves the default in place. With
// anyAllowed an empty string passes without a search and is stored as it is.
void SceneAssetReader::CheckStateName(const json& value, const AnimatorGraph& graph,
                                      bool anyAllowed, std::string& out) {
    if (!value.is_string()) {
        check_.Expected(anyAllowed ? "a state name, or \"\" for any state" : "a state name", value);
        return;
    }
    const std::string& name = value.get_ref<const std::string&>();
    const bool known = (anyAllowed && name.empty()) ||
                       std::any_of(graph.states.begin(), graph.states.end(),
                                   [&](const AnimatorState& state) { return state.name == name; });
    if (known)
        out = name;
    else
        check_.Report("the graph has no state named " + JsonChecker::Quoted(name));
}

}  // namespace hl
