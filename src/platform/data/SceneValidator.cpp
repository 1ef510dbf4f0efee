// The scene file checks. Objects are walked twice: first for the hierarchy and the component
// types (so a reference may name an object that comes later), then for the field values.
#include "platform/data/SceneValidator.h"

#include <algorithm>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Transform.h"
#include "platform/data/TypeInfo.h"

namespace hl {
namespace {

constexpr std::uint32_t kRootParent = 0xFFFFFFFEu;
constexpr std::uint32_t kTemplateParent = 0xFFFFFFFDu;
constexpr std::uint32_t kAmbiguous = 0xFFFFFFFFu;

// A short account of a JSON value for "expected ..., got ..." messages.
std::string Describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array:
            return value.empty() ? "an empty list" : "a list of " + std::to_string(value.size()) + " values";
        case nlohmann::json::value_t::string: {
            std::string text = value.dump();
            if (text.size() > 40) text = text.substr(0, 36) + "...\"";
            return "the string " + text;
        }
        default: return value.dump();
    }
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string EnumChoices(const EnumDesc& e) {
    std::string out;
    for (const auto& [name, value] : e.values) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// Splits "path#Type" at the last '#'; the type is empty when there is no suffix.
std::pair<std::string_view, std::string_view> SplitTypeSuffix(std::string_view text, bool& hasSuffix) {
    const std::size_t hash = text.rfind('#');
    hasSuffix = hash != std::string_view::npos;
    if (!hasSuffix) return {text, {}};
    return {text.substr(0, hash), text.substr(hash + 1)};
}

}  // namespace

class SceneValidator::Scope {
public:
    Scope(SceneValidator& v, std::string_view key) : v_(v) { v_.pointer_.push_back({key, 0, false}); }
    Scope(SceneValidator& v, std::size_t index) : v_(v) { v_.pointer_.push_back({{}, index, true}); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { v_.pointer_.pop_back(); }

private:
    SceneValidator& v_;
};

std::size_t SceneValidator::NameKeyHash::operator()(const NameKey& k) const {
    return std::hash<std::string_view>{}(k.name) ^ (std::size_t{k.parent} * 0x9E3779B97F4A7C15ull);
}

SceneValidator::SceneValidator(std::string fileLabel, std::string sceneName) : file_(std::move(fileLabel)) {
    blueprint_.file_ = file_;
    blueprint_.sceneName_ = std::move(sceneName);
}

SceneBlueprint SceneValidator::Compile(const json& document) {
    if (!document.is_object()) {
        Expected("an object with \"assets\", \"objects\" and \"templates\"", document);
        throw SceneFileError(std::move(issues_));
    }
    const json* assets = nullptr;
    const json* objects = nullptr;
    const json* templates = nullptr;
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& key = it.key();
        if (key == "assets") assets = &it.value();
        else if (key == "objects") objects = &it.value();
        else if (key == "templates") templates = &it.value();
        else {
            Scope s(*this, key);
            UnknownKey(key);
        }
    }
    if (assets) {
        Scope s(*this, "assets");
        CompileAssets(*assets);
    }
    if (objects) {
        Scope s(*this, "objects");
        CollectObjects(*objects, kNone, false);
    }
    if (templates) {
        Scope s(*this, "templates");
        CollectObjects(*templates, kNone, true);
    }
    CompileAllFields();
    if (!issues_.empty()) throw SceneFileError(std::move(issues_));
    return std::move(blueprint_);
}

// ---- issues --------------------------------------------------------------------------------

void SceneValidator::Report(std::string message) { issues_.push_back({file_, Pointer(), std::move(message)}); }

void SceneValidator::Expected(std::string_view what, const json& found) {
    Report("expected " + std::string(what) + ", got " + Describe(found));
}

void SceneValidator::UnknownKey(std::string_view key) { Report("unknown key " + Quoted(key)); }

std::string SceneValidator::Pointer() const {
    std::string out;
    for (const Segment& s : pointer_) {
        if (s.isIndex) out += '/' + std::to_string(s.index);
        else AppendPointerSegment(out, s.key);
    }
    return out;
}

// ---- assets --------------------------------------------------------------------------------

void SceneValidator::CompileAssets(const json& assets) {
    if (!assets.is_object()) {
        Expected("an object with \"audio\", \"sprites\", \"materials\" and \"animations\"", assets);
        return;
    }
    auto& bp = blueprint_;
    for (auto it = assets.begin(); it != assets.end(); ++it) {
        const std::string& key = it.key();
        const json& list = it.value();
        Scope s(*this, key);
        if (key == "audio") {
            CompileAssetList(list, bp.audio_, assetNames_[static_cast<int>(AssetKind::AudioClip)],
                             [this](const json& n, AudioClip& a) { FillAudio(n, a); });
        } else if (key == "sprites") {
            CompileAssetList(list, bp.sprites_, assetNames_[static_cast<int>(AssetKind::Sprite)],
                             [this](const json& n, Sprite& a) { FillSprite(n, a); });
        } else if (key == "materials") {
            CompileAssetList(list, bp.materials_, assetNames_[static_cast<int>(AssetKind::Material)],
                             [this](const json& n, Material& a) { FillMaterial(n, a); });
        } else if (key == "animations") {
            CompileAssetList(list, bp.animations_, assetNames_[static_cast<int>(AssetKind::AnimationClip)],
                             [this](const json& n, AnimationClip& a) { FillAnimation(n, a); });
        } else {
            UnknownKey(key);
        }
    }
}

template <class Asset, class Fill>
void SceneValidator::CompileAssetList(const json& list, std::vector<Asset>& out, AssetNames& names, Fill&& fill) {
    if (!list.is_array()) {
        Expected("a list of " + std::string(AssetKindName(Asset::kKind)) + "s", list);
        return;
    }
    // Filled in full before the names are indexed: the index holds views of the names.
    out.reserve(list.size());
    std::vector<std::uint32_t> listIndex;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Scope s(*this, i);
        const json& node = list[i];
        if (!node.is_object()) {
            Expected("an object describing a " + std::string(AssetKindName(Asset::kKind)), node);
            continue;
        }
        const auto name = node.find("name");
        if (name == node.end()) Report("missing \"name\"");
        Asset asset;
        fill(node, asset);
        if (name == node.end() || !name->is_string()) continue;
        out.push_back(std::move(asset));
        listIndex.push_back(static_cast<std::uint32_t>(i));
    }
    for (std::uint32_t k = 0; k < out.size(); ++k) {
        auto [it, fresh] = names.emplace(out[k].name, k);
        if (fresh) continue;
        Scope s(*this, listIndex[k]);
        Scope n(*this, "name");
        Report("duplicate " + std::string(AssetKindName(Asset::kKind)) + " name " + Quoted(out[k].name));
    }
}

void SceneValidator::FillAudio(const json& node, AudioClip& clip) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(*this, key);
        if (key == "name") {
            if (v.is_string()) clip.name = v.get_ref<const std::string&>();
            else Expected("a string", v);
        } else if (key == "length") {
            if (v.is_number() && v.get<double>() >= 0) clip.length = v.get<double>();
            else Expected("a length in seconds, 0 or more", v);
        } else {
            UnknownKey(key);
        }
    }
}

void SceneValidator::FillSprite(const json& node, Sprite& sprite) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(*this, key);
        if (key == "name") {
            if (v.is_string()) sprite.name = v.get_ref<const std::string&>();
            else Expected("a string", v);
        } else {
            UnknownKey(key);
        }
    }
}

void SceneValidator::FillMaterial(const json& node, Material& material) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(*this, key);
        if (key == "name") {
            if (v.is_string()) material.name = v.get_ref<const std::string&>();
            else Expected("a string", v);
        } else if (key == "color") {
            ReadColor(v, material.color);
        } else if (key == "colors") {
            if (!v.is_object()) {
                Expected("an object of colours by property name", v);
                continue;
            }
            for (auto c = v.begin(); c != v.end(); ++c) {
                Scope p(*this, c.key());
                Color color;
                if (ReadColor(c.value(), color)) material.colors[c.key()] = color;
            }
        } else {
            UnknownKey(key);
        }
    }
}

void SceneValidator::FillAnimation(const json& node, AnimationClip& clip) {
    const json* events = nullptr;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(*this, key);
        if (key == "name") {
            if (v.is_string()) clip.name = v.get_ref<const std::string&>();
            else Expected("a string", v);
        } else if (key == "length") {
            if (v.is_number() && v.get<double>() >= 0) clip.length = v.get<double>();
            else Expected("a length in seconds, 0 or more", v);
        } else if (key == "loop") {
            if (v.is_boolean()) clip.loop = v.get<bool>();
            else Expected("a bool", v);
        } else if (key == "events") {
            if (v.is_array()) events = &v;
            else Expected("a list of animation events", v);
        } else {
            UnknownKey(key);
        }
    }
    if (!events) return;
    Scope s(*this, "events");
    clip.events.resize(events->size());
    for (std::size_t i = 0; i < events->size(); ++i) {
        Scope e(*this, i);
        CompileAnimationEvent((*events)[i], clip.length, clip.events[i]);
    }
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void SceneValidator::CompileAnimationEvent(const json& node, double clipLength, AnimationEvent& event) {
    if (!node.is_object()) {
        Expected("an animation event {\"time\", \"function\", \"argument\"}", node);
        return;
    }
    bool hasTime = false;
    bool hasFunction = false;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(*this, key);
        if (key == "time") {
            hasTime = true;
            if (!v.is_number() || v.get<double>() < 0) Expected("a time in seconds, 0 or more", v);
            else if (v.get<double>() > clipLength)
                Report("the event at " + v.dump() + " s comes after the clip's end at " + json(clipLength).dump() + " s");
            else event.time = v.get<double>();
        } else if (key == "function") {
            hasFunction = true;
            if (v.is_string() && !v.get_ref<const std::string&>().empty())
                event.function = v.get_ref<const std::string&>();
            else Expected("a method name", v);
        } else if (key == "argument") {
            if (v.is_number_integer() && !v.is_number_unsigned()) event.argument = v.get<std::int64_t>();
            else if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int64_t>::max()})
                event.argument = v.get<std::int64_t>();
            else if (v.is_number_float()) event.argument = v.get<double>();
            else if (v.is_string()) event.argument = v.get<std::string>();
            else if (!v.is_null()) Expected("an int, a number or a string", v);
        } else {
            UnknownKey(key);
        }
    }
    if (!hasTime) Report("missing \"time\"");
    if (!hasFunction) Report("missing \"function\"");
}

// ---- objects, first pass -------------------------------------------------------------------

void SceneValidator::CollectObjects(const json& list, std::uint32_t parent, bool templates) {
    if (!list.is_array()) {
        Expected(templates && parent == kNone ? "a list of templates" : "a list of objects", list);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Scope s(*this, i);
        CollectObject(list[i], parent, templates, static_cast<std::uint32_t>(i));
    }
}

void SceneValidator::CollectObject(const json& node, std::uint32_t parent, bool isTemplate,
                                   std::uint32_t indexInList) {
    if (!node.is_object()) {
        Expected("an object", node);
        return;
    }
    auto& objects = blueprint_.objects_;
    const auto index = static_cast<std::uint32_t>(objects.size());
    objects.emplace_back();
    objectInfo_.push_back({&node, indexInList, false});
    const json* components = nullptr;
    const json* children = nullptr;
    bool named = false;
    {
        ObjectSpec& spec = objects.back();
        spec.parent = parent;
        spec.isTemplate = isTemplate && parent == kNone;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            Scope s(*this, key);
            if (key == "name") {
                named = true;
                if (v.is_string()) spec.name = v.get_ref<const std::string&>();
                else Expected("a string", v);
            } else if (key == "tag") {
                if (v.is_string()) spec.tag = v.get_ref<const std::string&>();
                else Expected("a string", v);
            } else if (key == "active") {
                if (v.is_boolean()) spec.active = v.get<bool>();
                else Expected("a bool", v);
            } else if (key == "position") {
                ReadVector3(v, spec.position);
            } else if (key == "rotation") {
                ReadEuler(v, spec.rotation);
            } else if (key == "scale") {
                ReadVector3(v, spec.scale);
            } else if (key == "components") {
                if (v.is_array()) components = &v;
                else Expected("a list of components", v);
            } else if (key == "children") {
                if (v.is_array()) children = &v;
                else Expected("a list of objects", v);
            } else {
                UnknownKey(key);
            }
        }
    }
    if (!named) Report("missing \"name\"");
    objects[index].firstComponent = static_cast<std::uint32_t>(blueprint_.components_.size());
    if (components) {
        Scope s(*this, "components");
        for (std::size_t i = 0; i < components->size(); ++i) {
            Scope c(*this, i);
            CollectComponent((*components)[i], index, static_cast<std::uint32_t>(i));
        }
    }
    objects[index].componentCount =
        static_cast<std::uint32_t>(blueprint_.components_.size()) - objects[index].firstComponent;
    if (children) {
        Scope s(*this, "children");
        CollectObjects(*children, index, isTemplate);
    }
}

void SceneValidator::CollectComponent(const json& node, std::uint32_t object, std::uint32_t indexInList) {
    if (!node.is_object()) {
        Expected("a component {\"type\", \"enabled\", \"fields\"}", node);
        return;
    }
    ComponentSpec spec;
    ComponentInfo info{nullptr, indexInList};
    bool typed = false;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(*this, key);
        if (key == "type") {
            typed = true;
            if (!v.is_string()) {
                Expected("a component type name", v);
                continue;
            }
            const std::string& name = v.get_ref<const std::string&>();
            const TypeInfo* type = TypeInfo::Find(name);
            if (!type) Report("unknown component type " + Quoted(name));
            else if (!type->create && type == &Transform::StaticType())
                Report("Transform cannot be added: every object has one, set by position, rotation and scale");
            else if (!type->create) Report(name + " cannot be added by a scene file");
            else spec.type = type;
        } else if (key == "enabled") {
            if (v.is_boolean()) spec.enabled = v.get<bool>();
            else Expected("a bool", v);
        } else if (key == "fields") {
            if (v.is_object()) info.fields = &v;
            else Expected("an object of field values", v);
        } else {
            UnknownKey(key);
        }
    }
    if (!typed) Report("missing \"type\"");
    if (!spec.type) objectInfo_[object].hasUnusableComponent = true;
    blueprint_.components_.push_back(spec);
    componentInfo_.push_back(info);
}

// ---- objects, second pass ------------------------------------------------------------------

void SceneValidator::CompileAllFields() {
    auto& bp = blueprint_;
    for (std::uint32_t o = 0; o < bp.objects_.size(); ++o) {
        const ObjectSpec& object = bp.objects_[o];
        bool entered = false;
        for (std::uint32_t k = 0; k < object.componentCount; ++k) {
            ComponentSpec& component = bp.components_[object.firstComponent + k];
            const ComponentInfo& info = componentInfo_[object.firstComponent + k];
            if (!component.type || !info.fields) continue;
            if (!entered) {
                EnterObject(o);
                entered = true;
            }
            Scope c(*this, "components");
            Scope i(*this, info.indexInList);
            Scope f(*this, "fields");
            CompileFields(*info.fields, *component.type, component);
        }
    }
    pointer_.clear();
}

// Sets the pointer to the object's place in the file.
void SceneValidator::EnterObject(std::uint32_t object) {
    chain_.clear();
    for (std::uint32_t o = object; o != kNone; o = blueprint_.objects_[o].parent) chain_.push_back(o);
    pointer_.clear();
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        const ObjectSpec& spec = blueprint_.objects_[*it];
        if (spec.parent == kNone) pointer_.push_back({spec.isTemplate ? "templates" : "objects", 0, false});
        else pointer_.push_back({"children", 0, false});
        pointer_.push_back({{}, objectInfo_[*it].indexInList, true});
    }
}

const std::vector<const FieldDesc*>& SceneValidator::FieldsOf(const TypeInfo& type) {
    auto it = fieldTables_.find(&type);
    if (it == fieldTables_.end()) it = fieldTables_.emplace(&type, type.AllFields()).first;
    return it->second;
}

void SceneValidator::CompileFields(const json& fields, const TypeInfo& type, ComponentSpec& component) {
    const std::vector<const FieldDesc*>& table = FieldsOf(type);
    auto& values = blueprint_.values_;
    const auto first = static_cast<std::uint32_t>(values.size());
    values.resize(first + fields.size());
    component.firstValue = first;
    component.valueCount = static_cast<std::uint32_t>(fields.size());
    std::uint32_t slot = first;
    for (auto it = fields.begin(); it != fields.end(); ++it, ++slot) {
        const std::string& key = it.key();
        Scope s(*this, key);
        const auto found = std::find_if(table.begin(), table.end(), [&](const FieldDesc* f) { return f->name == key; });
        if (found == table.end()) {
            Report(std::string(type.name) + " has no field " + Quoted(key));
            continue;
        }
        values[slot].access = (*found)->access;
        CompileValue(it.value(), *(*found)->type, slot);
    }
}

// ---- values --------------------------------------------------------------------------------

void SceneValidator::CompileValue(const json& v, const TypeDesc& type, std::uint32_t slot) {
    auto& values = blueprint_.values_;
    values[slot].type = &type;
    switch (type.kind) {
        case ValueKind::Int: {
            std::int64_t i = 0;
            if (ReadInt(v, type.minInt, type.maxInt, i)) values[slot].integer = i;
            return;
        }
        case ValueKind::Float:
            if (v.is_number()) values[slot].numbers[0] = v.get<double>();
            else Expected("a number", v);
            return;
        case ValueKind::Bool:
            if (v.is_boolean()) values[slot].integer = v.get<bool>() ? 1 : 0;
            else Expected("a bool", v);
            return;
        case ValueKind::String:
            if (!v.is_string()) {
                Expected("a string", v);
                return;
            }
            values[slot].integer = static_cast<std::int64_t>(blueprint_.strings_.size());
            blueprint_.strings_.push_back(v.get_ref<const std::string&>());
            return;
        case ValueKind::Enum: {
            const std::int64_t* value = v.is_string() ? type.enumeration->Find(v.get_ref<const std::string&>()) : nullptr;
            if (value) values[slot].integer = *value;
            else Expected("one of " + EnumChoices(*type.enumeration), v);
            return;
        }
        case ValueKind::List: CompileList(v, type, slot); return;
        case ValueKind::Record: CompileRecord(v, type, slot); return;
        case ValueKind::ObjectRef: {
            if (v.is_null()) {
                values[slot].integer = SceneBlueprint::kNull;
                return;
            }
            if (!v.is_string()) {
                Expected("an object path or null", v);
                return;
            }
            std::uint32_t object = 0;
            if (ResolvePath(v.get_ref<const std::string&>(), object)) values[slot].integer = object;
            return;
        }
        case ValueKind::ComponentRef: CompileComponentRef(v, type, slot); return;
        case ValueKind::Asset: CompileAsset(v, type, slot); return;
        case ValueKind::Vector2:
            ReadNumbers(v, 2, 2, values[slot].numbers, "a vector2 [x, y]");
            return;
        case ValueKind::Vector3:
            ReadNumbers(v, 3, 3, values[slot].numbers, "a vector3 [x, y, z]");
            return;
        case ValueKind::Quaternion: {
            Quaternion q;
            if (!ReadEuler(v, q)) return;
            values[slot].numbers[0] = q.x;
            values[slot].numbers[1] = q.y;
            values[slot].numbers[2] = q.z;
            values[slot].numbers[3] = q.w;
            return;
        }
        case ValueKind::Color: {
            Color c;
            if (!ReadColor(v, c)) return;
            values[slot].numbers[0] = c.r;
            values[slot].numbers[1] = c.g;
            values[slot].numbers[2] = c.b;
            values[slot].numbers[3] = c.a;
            return;
        }
        case ValueKind::Rect:
            ReadNumbers(v, 4, 4, values[slot].numbers, "a rect [x, y, width, height]");
            return;
        case ValueKind::Binding: CompileBinding(v, slot); return;
    }
}

void SceneValidator::CompileList(const json& v, const TypeDesc& type, std::uint32_t slot) {
    if (!v.is_array()) {
        Expected("a " + type.name, v);
        return;
    }
    auto& values = blueprint_.values_;
    const auto first = static_cast<std::uint32_t>(values.size());
    values.resize(first + v.size());
    values[slot].first = first;
    values[slot].count = static_cast<std::uint32_t>(v.size());
    for (std::uint32_t i = 0; i < v.size(); ++i) {
        Scope s(*this, i);
        CompileValue(v[i], *type.element, first + i);
    }
}

void SceneValidator::CompileRecord(const json& v, const TypeDesc& type, std::uint32_t slot) {
    if (!v.is_object()) {
        Expected("a " + type.name + " (an object of its fields)", v);
        return;
    }
    auto& values = blueprint_.values_;
    const auto first = static_cast<std::uint32_t>(values.size());
    values.resize(first + v.size());
    values[slot].first = first;
    values[slot].count = static_cast<std::uint32_t>(v.size());
    std::uint32_t member = first;
    for (auto it = v.begin(); it != v.end(); ++it, ++member) {
        const std::string& key = it.key();
        Scope s(*this, key);
        const FieldDesc* field = type.record->Find(key);
        if (!field) {
            Report(type.name + " has no field " + Quoted(key));
            continue;
        }
        values[member].access = field->access;
        CompileValue(it.value(), *field->type, member);
    }
}

void SceneValidator::CompileComponentRef(const json& v, const TypeDesc& type, std::uint32_t slot) {
    const TypeInfo& required = *type.component();
    auto& values = blueprint_.values_;
    if (v.is_null()) {
        values[slot].integer = SceneBlueprint::kNull;
        return;
    }
    if (!v.is_string()) {
        Expected("a path to a " + std::string(required.name) + " component, or null", v);
        return;
    }
    bool hasSuffix = false;
    const auto [path, typeName] = SplitTypeSuffix(v.get_ref<const std::string&>(), hasSuffix);
    const TypeInfo* wanted = &required;
    if (hasSuffix) {
        wanted = TypeInfo::Find(typeName);
        if (!wanted) {
            Report("unknown component type " + Quoted(typeName));
            return;
        }
        if (!wanted->IsA(required)) {
            Report(std::string(typeName) + " is not a " + std::string(required.name));
            return;
        }
    }
    std::uint32_t object = 0;
    if (!ResolvePath(path, object)) return;
    const std::uint32_t place = FindComponent(object, *wanted);
    if (place == kNone) {
        if (!objectInfo_[object].hasUnusableComponent)
            Report(Quoted(path) + " has no " + std::string(wanted->name) + " component");
        return;
    }
    values[slot].integer = object;
    values[slot].component = place;
}

void SceneValidator::CompileAsset(const json& v, const TypeDesc& type, std::uint32_t slot) {
    const std::string kindName(AssetKindName(type.asset));
    if (v.is_null()) {
        blueprint_.values_[slot].integer = SceneBlueprint::kNull;
        return;
    }
    if (!v.is_string()) {
        Expected("the name of a declared " + kindName + ", or null", v);
        return;
    }
    const AssetNames& names = assetNames_[static_cast<int>(type.asset)];
    const auto found = names.find(v.get_ref<const std::string&>());
    if (found == names.end()) {
        Report("no " + kindName + " named " + Quoted(v.get_ref<const std::string&>()) + " is declared in \"assets\"");
        return;
    }
    blueprint_.values_[slot].integer = found->second;
}

void SceneValidator::CompileBinding(const json& v, std::uint32_t slot) {
    if (!v.is_object()) {
        Expected("a method binding {\"target\", \"method\", \"argument\"}", v);
        return;
    }
    const json* target = nullptr;
    const json* method = nullptr;
    const json* argument = nullptr;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        if (key == "target") target = &it.value();
        else if (key == "method") method = &it.value();
        else if (key == "argument") argument = &it.value();
        else {
            Scope s(*this, key);
            UnknownKey(key);
        }
    }
    if (!target) Report("missing \"target\"");
    if (!method) Report("missing \"method\"");
    if (method && (!method->is_string() || method->get_ref<const std::string&>().empty())) {
        Scope s(*this, "method");
        Expected("a method name", *method);
        method = nullptr;
    }
    if (!target || !method) return;
    BindingSpec binding;
    binding.method = method->get_ref<const std::string&>();
    const MethodDesc* desc = nullptr;
    {
        Scope s(*this, "target");
        desc = ResolveBindingTarget(*target, binding);
    }
    if (!desc || !CompileArgument(argument, *desc, *ComponentType(binding.targetObject, binding.targetComponent), binding))
        return;
    blueprint_.values_[slot].integer = static_cast<std::int64_t>(blueprint_.bindings_.size());
    blueprint_.bindings_.push_back(std::move(binding));
}

// Finds the component a binding calls and the method it calls there; null after reporting why not.
const MethodDesc* SceneValidator::ResolveBindingTarget(const json& target, BindingSpec& binding) {
    if (!target.is_string()) {
        Expected("a path to the target object, optionally with #ComponentType", target);
        return nullptr;
    }
    bool hasSuffix = false;
    const auto [path, typeName] = SplitTypeSuffix(target.get_ref<const std::string&>(), hasSuffix);
    const TypeInfo* wanted = nullptr;
    if (hasSuffix && !(wanted = TypeInfo::Find(typeName))) {
        Report("unknown component type " + Quoted(typeName));
        return nullptr;
    }
    std::uint32_t object = 0;
    if (!ResolvePath(path, object)) return nullptr;
    const std::string& method = binding.method;
    const bool quiet = objectInfo_[object].hasUnusableComponent;
    binding.targetObject = object;
    if (wanted) {
        const std::uint32_t place = FindComponent(object, *wanted);
        if (place == kNone) {
            if (!quiet) Report(Quoted(path) + " has no " + std::string(wanted->name) + " component");
            return nullptr;
        }
        binding.targetComponent = place;
        const TypeInfo& type = *ComponentType(object, place);
        const MethodDesc* desc = type.FindMethod(method);
        if (!desc) Report(std::string(type.name) + " has no method " + Quoted(method));
        return desc;
    }
    const std::uint32_t places = blueprint_.objects_[object].componentCount + 1;
    for (std::uint32_t p = 0; p < places; ++p) {
        const TypeInfo* type = ComponentType(object, p);
        if (const MethodDesc* desc = type ? type->FindMethod(method) : nullptr) {
            binding.targetComponent = p;
            return desc;
        }
    }
    if (!quiet) Report(Quoted(path) + " has no component with a method " + Quoted(method));
    return nullptr;
}

// Checks the binding's argument against the parameter of the method it calls.
bool SceneValidator::CompileArgument(const json* argument, const MethodDesc& method, const TypeInfo& owner,
                                     BindingSpec& out) {
    const std::string callee = std::string(owner.name) + "." + std::string(method.name);
    const bool given = argument && !argument->is_null();
    if (method.arg == ArgKind::None) {
        if (!given) return true;
        Scope s(*this, "argument");
        Report(callee + " takes no argument");
        return false;
    }
    const std::string expects = callee + " expects " + std::string(method.arg == ArgKind::Int ? "an " : "a ") +
                                std::string(ArgKindName(method.arg)) + " argument";
    if (!given) {
        Report(expects);
        return false;
    }
    Scope s(*this, "argument");
    const json& a = *argument;
    switch (method.arg) {
        case ArgKind::Int: {
            std::int64_t i = 0;
            if (!a.is_number_integer()) break;
            if (!ReadInt(a, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), i))
                return false;
            out.argument = i;
            return true;
        }
        case ArgKind::Float:
            if (!a.is_number()) break;
            out.argument = a.get<double>();
            return true;
        case ArgKind::Bool:
            if (!a.is_boolean()) break;
            out.argument = a.get<bool>();
            return true;
        case ArgKind::String:
            if (!a.is_string()) break;
            out.argument = a.get<std::string>();
            return true;
        case ArgKind::Object: {
            if (!a.is_object() || a.size() != 1 || !a.contains("object")) {
                Report(expects + " {\"object\": path or null}, got " + Describe(a));
                return false;
            }
            const json& path = a["object"];
            Scope o(*this, "object");
            out.argument = Ref<GameObject>{};
            if (path.is_null()) return true;
            if (!path.is_string()) {
                Expected("an object path or null", path);
                return false;
            }
            std::uint32_t object = 0;
            if (!ResolvePath(path.get_ref<const std::string&>(), object)) return false;
            out.argumentObject = object;
            return true;
        }
        case ArgKind::None: break;
    }
    Report(expects + ", got " + Describe(a));
    return false;
}

bool SceneValidator::ReadInt(const json& v, std::int64_t min, std::int64_t max, std::int64_t& out) {
    auto rangeText = [&] { return "an int from " + std::to_string(min) + " to " + std::to_string(max); };
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (max < 0 || u > static_cast<std::uint64_t>(max)) {
            Expected(rangeText(), v);
            return false;
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const std::int64_t i = v.get<std::int64_t>();
        if (i < min || i > max) {
            Expected(rangeText(), v);
            return false;
        }
        out = i;
        return true;
    }
    Expected("an int", v);
    return false;
}

bool SceneValidator::ReadNumbers(const json& v, std::size_t minCount, std::size_t maxCount, double* out,
                                 std::string_view expected) {
    const bool fits = v.is_array() && v.size() >= minCount && v.size() <= maxCount &&
                      std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); });
    if (!fits) {
        Expected(expected, v);
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<double>();
    return true;
}

bool SceneValidator::ReadVector3(const json& v, Vector3& out) {
    double n[4] = {0, 0, 0, 0};
    if (!ReadNumbers(v, 3, 3, n, "a vector3 [x, y, z]")) return false;
    out = {n[0], n[1], n[2]};
    return true;
}

bool SceneValidator::ReadEuler(const json& v, Quaternion& out) {
    double n[4] = {0, 0, 0, 0};
    if (!ReadNumbers(v, 3, 3, n, "a rotation [x, y, z] in degrees")) return false;
    out = Quaternion::Euler(n[0], n[1], n[2]);
    return true;
}

bool SceneValidator::ReadColor(const json& v, Color& out) {
    double n[4] = {0, 0, 0, 1};
    if (!ReadNumbers(v, 3, 4, n, "a colour [r, g, b] or [r, g, b, a]")) return false;
    out = {n[0], n[1], n[2], n[3]};
    return true;
}

// ---- references ----------------------------------------------------------------------------

void SceneValidator::IndexNames() {
    namesIndexed_ = true;
    const auto& objects = blueprint_.objects_;
    names_.reserve(objects.size());
    for (std::uint32_t o = 0; o < objects.size(); ++o) {
        const ObjectSpec& spec = objects[o];
        const std::uint32_t parent = spec.parent != kNone ? spec.parent : spec.isTemplate ? kTemplateParent : kRootParent;
        auto [it, fresh] = names_.emplace(NameKey{parent, spec.name}, o);
        if (!fresh) it->second = kAmbiguous;
    }
}

// Finds the one object a path names ("A/B", "@Template/Child"); reports it when there is none
// or more than one.
bool SceneValidator::ResolvePath(std::string_view path, std::uint32_t& object) {
    if (!namesIndexed_) IndexNames();
    std::string_view rest = path;
    std::uint32_t at = kRootParent;
    if (!rest.empty() && rest.front() == '@') {
        at = kTemplateParent;
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        Report(at == kTemplateParent ? "a template reference needs a name after \"@\"" : "empty object path");
        return false;
    }
    const std::string_view whole = path;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        const auto found = names_.find({at, name});
        const bool ambiguous = found != names_.end() && found->second == kAmbiguous;
        if (found == names_.end() || ambiguous) {
            std::string where;
            if (at == kRootParent) where = ambiguous ? "more than one root object " : "no root object ";
            else if (at == kTemplateParent) where = ambiguous ? "more than one template " : "no template ";
            else
                where = Quoted(whole.substr(0, static_cast<std::size_t>(name.data() - whole.data()) - 1)) +
                        (ambiguous ? " has more than one child " : " has no child ");
            Report(std::string(ambiguous ? "ambiguous" : "dangling") + " reference " + Quoted(whole) + ": " + where +
                   Quoted(name));
            return false;
        }
        at = found->second;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    object = at;
    return true;
}

const TypeInfo* SceneValidator::ComponentType(std::uint32_t object, std::uint32_t place) const {
    if (place == 0) return &Transform::StaticType();
    return blueprint_.components_[blueprint_.objects_[object].firstComponent + place - 1].type;
}

// The place on the object (0 is its transform) of its first component that is a `wanted`.
std::uint32_t SceneValidator::FindComponent(std::uint32_t object, const TypeInfo& wanted) const {
    const std::uint32_t places = blueprint_.objects_[object].componentCount + 1;
    for (std::uint32_t p = 0; p < places; ++p) {
        const TypeInfo* type = ComponentType(object, p);
        if (type && type->IsA(wanted)) return p;
    }
    return kNone;
}

}  // namespace hl
