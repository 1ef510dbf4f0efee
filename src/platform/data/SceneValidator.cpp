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
// Stored in the name index in place of an object index when siblings share a name. It has to be
// tested for before the value is used to index objects_.
constexpr std::uint32_t kAmbiguous = 0xFFFFFFFFu;

// Joins the names in the order the enum lists them, for the "expected one of" message.
std::string EnumChoices(const EnumDesc& e) {
    std::string out;
    for (const auto& [name, value] : e.values) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// Splits "path#Type" at the last '#'; the type is empty when there is no suffix.
std::pair<std::string_view, std::string_view> SplitTypeSuffix(std::string_view text,
                                                              bool& hasSuffix) {
    // Taking the last '#' lets the path hold one itself: "A#B#Light" splits into "A#B" and
    // "Light". "Door#" sets hasSuffix with an empty type, so callers look up that empty name
    // instead of treating the suffix as absent. Both views point into text, which must outlive
    // them.
    const std::size_t hash = text.rfind('#');
    hasSuffix = hash != std::string_view::npos;
    if (!hasSuffix) return {text, {}};
    return {text.substr(0, hash), text.substr(hash + 1)};
}

}  // namespace

std::size_t SceneValidator::NameKeyHash::operator()(const NameKey& k) const {
    // The parent is part of the hash so that equal names under different parents spread out; the
    // multiplication scatters small neighbouring indices over the whole word before they are
    // combined with the name's hash.
    return std::hash<std::string_view>{}(k.name) ^ (std::size_t{k.parent} * 0x9E3779B97F4A7C15ull);
}

// check_ takes its copy of fileLabel in the initialisers; the string is moved into the blueprint
// only in the body, once nothing here reads it any more.
SceneValidator::SceneValidator(std::string fileLabel, std::string sceneName)
    : check_(fileLabel), assets_(check_) {
    blueprint_.file_ = std::move(fileLabel);
    blueprint_.sceneName_ = std::move(sceneName);
}

// Serves one document per validator: the blueprint is moved out at the end and the collected
// tables are not reset. The document must stay alive and unchanged during the call, because the
// first pass keeps pointers to its "fields" objects for the second.
SceneBlueprint SceneValidator::Compile(const json& document) {
    if (!document.is_object()) {
        check_.Expected("an object with \"assets\", \"objects\" and \"templates\"", document);
        throw SceneFileError(check_.TakeIssues());
    }
    const json* assets = nullptr;
    const json* objects = nullptr;
    const json* templates = nullptr;
    // The sections are only noted here and read below in a fixed order. Assets come first, since
    // asset fields look names up in assets_.
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& key = it.key();
        if (key == "assets")
            assets = &it.value();
        else if (key == "objects")
            objects = &it.value();
        else if (key == "templates")
            templates = &it.value();
        else {
            Scope s(check_, key);
            check_.UnknownKey(key);
        }
    }
    if (assets) {
        Scope s(check_, "assets");
        assets_.Read(*assets, blueprint_.assets_);
    }
    if (objects) {
        Scope s(check_, "objects");
        // Root objects are collected before templates, so they and their descendants get the lower
        // object indices.
        CollectObjects(*objects, kNone, false);
    }
    if (templates) {
        Scope s(check_, "templates");
        CollectObjects(*templates, kNone, true);
    }
    // Runs even when the first pass has reported issues, so one attempt lists structural mistakes
    // and wrong field values together. The blueprint may hold half-filled slots by then, which is
    // why it is handed out only if the checker has no issues.
    CompileAllFields();
    if (!check_.clean()) throw SceneFileError(check_.TakeIssues());
    return std::move(blueprint_);
}

// ---- objects, first pass -------------------------------------------------------------------

void SceneValidator::CollectObjects(const json& list, std::uint32_t parent, bool templates) {
    if (!list.is_array()) {
        // Only the top-level list is called a list of templates; the children inside a template
        // are described as objects.
        check_.Expected(templates && parent == kNone ? "a list of templates" : "a list of objects",
                        list);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        Scope s(check_, i);
        CollectObject(list[i], parent, templates, static_cast<std::uint32_t>(i));
    }
}

void SceneValidator::CollectObject(const json& node, std::uint32_t parent, bool isTemplate,
                                   std::uint32_t indexInList) {
    // A bad entry adds nothing to the blueprint, so object indices and list positions can drift
    // apart. In [5, {...}] at the start of an empty scene the second entry becomes object 0 but
    // keeps indexInList 1, which is what its JSON pointer needs.
    if (!node.is_object()) {
        check_.Expected("an object", node);
        return;
    }
    auto& objects = blueprint_.objects_;
    // The index is taken before the children are read, so a parent has a lower index than its
    // descendants. objects_ and objectInfo_ grow together here, and one index serves both.
    const auto index = static_cast<std::uint32_t>(objects.size());
    objects.emplace_back();
    objectInfo_.push_back({indexInList, false, {}});
    const json* components = nullptr;
    const json* children = nullptr;
    bool named = false;
    {
        // This reference is good only while objects_ does not grow. Collecting children appends to
        // it and may move the storage, so components and children are merely noted in the loop,
        // and the code after this block goes back to objects[index].
        ObjectSpec& plan = objects.back();
        plan.parent = parent;
        // The flag marks just the top object of a template; its descendants get false and are
        // recognised by following their parents up. Pointer building, name lookup and ".." all
        // rely on this.
        plan.isTemplate = isTemplate && parent == kNone;
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            Scope s(check_, key);
            if (key == "name") {
                named = true;
                check_.ReadString(v, plan.name);
            } else if (key == "tag") {
                check_.ReadString(v, plan.tag);
            } else if (key == "layer") {
                // Valid layers run from 0 to kLayerCount - 1. The plan is changed only when the
                // read succeeds, so a bad value leaves the default.
                std::int64_t layer = 0;
                if (check_.ReadInt(v, 0, GameObject::kLayerCount - 1, layer))
                    plan.layer = static_cast<int>(layer);
            } else if (key == "active") {
                check_.ReadBool(v, plan.active);
            } else if (key == "position") {
                check_.ReadVector3(v, plan.position);
            } else if (key == "rotation") {
                check_.ReadEuler(v, plan.rotation);
            } else if (key == "scale") {
                check_.ReadVector3(v, plan.scale);
            } else if (key == "template" && v.is_string()) {
                // Left by the composer on an instance: the template it was copied from.
                objectInfo_[index].instanceOf = v.get_ref<const std::string&>();
            } else if (key == "components") {
                if (v.is_array())
                    components = &v;
                else
                    check_.Expected("a list of components", v);
            } else if (key == "children") {
                if (v.is_array())
                    children = &v;
                else
                    check_.Expected("a list of objects", v);
            } else {
                // A "template" key whose value is not a string also lands here, because its branch
                // above asks for a string.
                check_.UnknownKey(key);
            }
        }
    }
    // Checked after the loop, when the pointer is back at the object itself. named is set even for
    // a name of the wrong type, so that mistake is not reported as a missing name too.
    if (!named) check_.Missing("name");
    // An object's components form one unbroken run in components_, starting here. With 3
    // components already stored and 2 added below, firstComponent is 3 and componentCount is 2.
    objects[index].firstComponent = static_cast<std::uint32_t>(blueprint_.components_.size());
    if (components) {
        Scope s(check_, "components");
        for (std::size_t i = 0; i < components->size(); ++i) {
            Scope c(check_, i);
            CollectComponent((*components)[i], index, static_cast<std::uint32_t>(i));
        }
    }
    // Counted from what was stored rather than from the list's size, since entries that are not
    // JSON objects are skipped: a list of three with one such entry gives 2.
    objects[index].componentCount =
        static_cast<std::uint32_t>(blueprint_.components_.size()) - objects[index].firstComponent;
    // Children go last: they append components of their own, which would otherwise fall inside
    // this object's run.
    if (children) {
        Scope s(check_, "children");
        CollectObjects(*children, index, isTemplate);
    }
}

void SceneValidator::CollectComponent(const json& node, std::uint32_t object,
                                      std::uint32_t indexInList) {
    if (!node.is_object()) {
        check_.Expected("a component {\"type\", \"enabled\", \"fields\"}", node);
        return;
    }
    ComponentSpec plan;
    ComponentInfo info{nullptr, indexInList};
    bool typed = false;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "type") {
            // Set before the type of the value is checked, so a "type" that is not a string is
            // reported once and not as missing as well.
            typed = true;
            if (!v.is_string()) {
                check_.Expected("a component type name", v);
                continue;
            }
            const std::string& name = v.get_ref<const std::string&>();
            // Types without a create function cannot come from a scene file. Transform gets its
            // own message because its values are set by keys of the object. In each refused case
            // plan.type stays null.
            const TypeInfo* type = TypeInfo::Find(name);
            if (!type)
                check_.Report("unknown component type " + JsonChecker::Quoted(name));
            else if (!type->create && type == &Transform::StaticType())
                check_.Report(
                    "Transform cannot be added: every object has one, set by position, rotation "
                    "and scale");
            else if (!type->create)
                check_.Report(name + " cannot be added by a scene file");
            else
                plan.type = type;
        } else if (key == "enabled") {
            check_.ReadBool(v, plan.enabled);
        } else if (key == "fields") {
            // Only the address is kept. The values are compiled in the second pass, when every
            // object that a reference may name has been collected.
            if (v.is_object())
                info.fields = &v;
            else
                check_.Expected("an object of field values", v);
        } else {
            check_.UnknownKey(key);
        }
    }
    if (!typed) check_.Missing("type");
    // Remembered so that a later search for a component on this object can fail silently: the
    // unusable component may be the very one a reference means, and its own issue has already been
    // reported.
    if (!plan.type) objectInfo_[object].hasUnusableComponent = true;
    // Stored even without a usable type. This keeps components_ and componentInfo_ parallel and
    // leaves the places of the following components unchanged; later code has to skip null types.
    blueprint_.components_.push_back(plan);
    componentInfo_.push_back(info);
}

// ---- objects, second pass ------------------------------------------------------------------

void SceneValidator::CompileAllFields() {
    auto& bp = blueprint_;
    for (std::uint32_t o = 0; o < bp.objects_.size(); ++o) {
        // The references to the object and its components stay valid through this pass, which
        // appends to values_, strings_ and bindings_ but not to objects_ or components_.
        const ObjectSpec& object = bp.objects_[o];
        bool entered = false;
        for (std::uint32_t k = 0; k < object.componentCount; ++k) {
            ComponentSpec& component = bp.components_[object.firstComponent + k];
            const ComponentInfo& info = componentInfo_[object.firstComponent + k];
            if (!component.type || !info.fields) continue;
            // The object's pointer is rebuilt at most once, and not at all for an object with no
            // field values to compile. The scopes below extend it for each component and then
            // restore it.
            if (!entered) {
                EnterObject(o);
                entered = true;
            }
            Scope c(check_, "components");
            Scope i(check_, info.indexInList);
            Scope f(check_, "fields");
            CompileFields(*info.fields, *component.type, component);
        }
    }
    check_.ClearPointer();
}

// Sets the pointer to the object's place in the file.
void SceneValidator::EnterObject(std::uint32_t object) {
    // More than bookkeeping for messages: relative paths start from current_, and "@Template"
    // paths search upwards from it, so this must be set before any field of the object is
    // compiled.
    current_ = object;
    chain_.clear();
    // Collected from the object up to its root, then walked backwards to write the pointer from
    // the top. The second child of the first root object gives /objects/0/children/1.
    for (std::uint32_t o = object; o != kNone; o = blueprint_.objects_[o].parent)
        chain_.push_back(o);
    check_.ClearPointer();
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        const ObjectSpec& plan = blueprint_.objects_[*it];
        check_.PushKey(plan.parent != kNone ? "children"
                       : plan.isTemplate    ? "templates"
                                            : "objects");
        check_.PushIndex(objectInfo_[*it].indexInList);
    }
}

const std::vector<const FieldDesc*>& SceneValidator::FieldsOf(const TypeInfo& type) {
    // The field list of a type is built on first use and then shared by the other components of
    // that type.
    auto it = fieldTables_.find(&type);
    if (it == fieldTables_.end()) it = fieldTables_.emplace(&type, type.AllFields()).first;
    return it->second;
}

void SceneValidator::CompileFields(const json& fields, const TypeInfo& type,
                                   ComponentSpec& component) {
    const std::vector<const FieldDesc*>& table = FieldsOf(type);
    auto& values = blueprint_.values_;
    // All direct fields get their slots in one block before any is compiled, so the block stays
    // contiguous while nested values are appended behind it. With 10 values stored and 2 fields,
    // the fields take slots 10 and 11, and a list inside one of them starts at 12 or later.
    const auto first = static_cast<std::uint32_t>(values.size());
    values.resize(first + fields.size());
    component.firstValue = first;
    component.valueCount = static_cast<std::uint32_t>(fields.size());
    std::uint32_t slot = first;
    for (auto it = fields.begin(); it != fields.end(); ++it, ++slot) {
        const std::string& key = it.key();
        Scope s(check_, key);
        const auto found = std::find_if(table.begin(), table.end(),
                                        [&](const FieldDesc* f) { return f->name == key; });
        if (found == table.end()) {
            check_.Report(std::string(type.name) + " has no field " + JsonChecker::Quoted(key));
            // The slot of an unknown field stays empty but is still counted. No caller sees it,
            // since the reported issue makes Compile throw.
            continue;
        }
        values[slot].access = (*found)->access;
        CompileValue(it.value(), *(*found)->type, slot);
    }
}

// ---- values --------------------------------------------------------------------------------

void SceneValidator::CompileValue(const json& v, const TypeDesc& type, std::uint32_t slot) {
    // The target is passed as a slot number, not as a pointer or reference to the value, because
    // compiling nested values resizes values_ and may move its storage.
    auto& values = blueprint_.values_;
    // The type is what gives the slot's other members their meaning: integer, for example, may be
    // a plain number, an object index or a position in strings_ or bindings_.
    values[slot].type = &type;
    switch (type.kind) {
        case ValueKind::Int: {
            std::int64_t i = 0;
            if (check_.ReadInt(v, type.minInt, type.maxInt, i)) values[slot].integer = i;
            return;
        }
        case ValueKind::Float:
            // Integers are accepted too, so 3 is stored as 3.0.
            if (v.is_number())
                values[slot].numbers[0] = v.get<double>();
            else
                check_.Expected("a number", v);
            return;
        case ValueKind::Bool:
            if (v.is_boolean())
                values[slot].integer = v.get<bool>() ? 1 : 0;
            else
                check_.Expected("a bool", v);
            return;
        case ValueKind::String:
            if (!v.is_string()) {
                check_.Expected("a string", v);
                return;
            }
            // The slot holds the position the string is about to take, so the size must be read
            // before the push: the first string gets 0.
            values[slot].integer = static_cast<std::int64_t>(blueprint_.strings_.size());
            blueprint_.strings_.push_back(v.get_ref<const std::string&>());
            return;
        case ValueKind::Enum: {
            // Enum values are written by name. A number gives a null result here and is reported,
            // even if it equals one of the enum's values.
            const std::int64_t* value =
                v.is_string() ? type.enumeration->Find(v.get_ref<const std::string&>()) : nullptr;
            if (value)
                values[slot].integer = *value;
            else
                check_.Expected("one of " + EnumChoices(*type.enumeration), v);
            return;
        }
        case ValueKind::List:
            CompileList(v, type, slot);
            return;
        case ValueKind::Record:
            CompileRecord(v, type, slot);
            return;
        case ValueKind::ObjectRef: {
            // An explicit null is a valid "no object" and is stored as kNull, unlike a path that
            // fails to resolve, which is an issue.
            if (v.is_null()) {
                values[slot].integer = SceneBlueprint::kNull;
                return;
            }
            if (!v.is_string()) {
                check_.Expected("an object path or null", v);
                return;
            }
            std::uint32_t object = 0;
            // ResolvePath reports its own failures, so nothing more is said here.
            if (ResolvePath(v.get_ref<const std::string&>(), object)) values[slot].integer = object;
            return;
        }
        case ValueKind::ComponentRef:
            CompileComponentRef(v, type, slot);
            return;
        case ValueKind::Asset:
            CompileAsset(v, type, slot);
            return;
        case ValueKind::Vector2:
            check_.ReadNumbers(v, 2, 2, values[slot].numbers, "a vector2 [x, y]");
            return;
        case ValueKind::Vector3:
            check_.ReadNumbers(v, 3, 3, values[slot].numbers, "a vector3 [x, y, z]");
            return;
        case ValueKind::Quaternion: {
            // The file gives a rotation in Euler form; the slot keeps the resulting quaternion as
            // x, y, z, w.
            Quaternion q;
            if (!check_.ReadEuler(v, q)) return;
            values[slot].numbers[0] = q.x;
            values[slot].numbers[1] = q.y;
            values[slot].numbers[2] = q.z;
            values[slot].numbers[3] = q.w;
            return;
        }
        case ValueKind::Color: {
            Color c;
            if (!check_.ReadColor(v, c)) return;
            values[slot].numbers[0] = c.r;
            values[slot].numbers[1] = c.g;
            values[slot].numbers[2] = c.b;
            values[slot].numbers[3] = c.a;
            return;
        }
        case ValueKind::Rect:
            check_.ReadNumbers(v, 4, 4, values[slot].numbers, "a rect [x, y, width, height]");
            return;
        case ValueKind::Binding:
            CompileBinding(v, slot);
            return;
    }
}

void SceneValidator::CompileList(const json& v, const TypeDesc& type, std::uint32_t slot) {
    if (!v.is_array()) {
        check_.Expected("a " + type.name, v);
        return;
    }
    auto& values = blueprint_.values_;
    // The whole block of elements is reserved before the first is compiled, so nested lists land
    // behind it. With 5 values stored, [[1, 2], [3]] puts the outer elements in slots 5 and 6; the
    // first inner list then takes 7 and 8, the second 9. An empty list has count 0 and adds no
    // slots.
    const auto first = static_cast<std::uint32_t>(values.size());
    values.resize(first + v.size());
    values[slot].first = first;
    values[slot].count = static_cast<std::uint32_t>(v.size());
    for (std::uint32_t i = 0; i < v.size(); ++i) {
        Scope s(check_, i);
        CompileValue(v[i], *type.element, first + i);
    }
}

void SceneValidator::CompileRecord(const json& v, const TypeDesc& type, std::uint32_t slot) {
    if (!v.is_object()) {
        check_.Expected("a " + type.name + " (an object of its fields)", v);
        return;
    }
    auto& values = blueprint_.values_;
    // Laid out like a list, but each member also carries the access of its field. Members the file
    // leaves out get no slot, so count is the number of keys written, not the number of fields in
    // the record.
    const auto first = static_cast<std::uint32_t>(values.size());
    values.resize(first + v.size());
    values[slot].first = first;
    values[slot].count = static_cast<std::uint32_t>(v.size());
    std::uint32_t member = first;
    for (auto it = v.begin(); it != v.end(); ++it, ++member) {
        const std::string& key = it.key();
        Scope s(check_, key);
        const FieldDesc* field = type.record->Find(key);
        if (!field) {
            check_.Report(type.name + " has no field " + JsonChecker::Quoted(key));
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
        check_.Expected("a path to a " + std::string(required.name) + " component, or null", v);
        return;
    }
    bool hasSuffix = false;
    const auto [path, typeName] = SplitTypeSuffix(v.get_ref<const std::string&>(), hasSuffix);
    // Without a suffix the field's own component type is searched for. A suffix may only narrow
    // that: a type that is not a kind of the required one is refused below, so whatever is found
    // fits the field.
    const TypeInfo* wanted = &required;
    if (hasSuffix) {
        wanted = TypeInfo::Find(typeName);
        if (!wanted) {
            check_.Report("unknown component type " + JsonChecker::Quoted(typeName));
            return;
        }
        if (!wanted->IsA(required)) {
            check_.Report(std::string(typeName) + " is not a " + std::string(required.name));
            return;
        }
    }
    std::uint32_t object = 0;
    if (!ResolvePath(path, object)) return;
    // The first matching component wins. If there is none, the issue is held back when the object
    // has an unusable component, since that was already reported.
    const std::uint32_t place = FindComponent(object, *wanted);
    if (place == kNone) {
        if (!objectInfo_[object].hasUnusableComponent)
            check_.Report(JsonChecker::Quoted(path) + " has no " + std::string(wanted->name) +
                          " component");
        return;
    }
    // The reference is stored as a pair: the object index, and the place on that object, where 0
    // is the transform and 1 the first collected component.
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
        check_.Expected("the name of a declared " + kindName + ", or null", v);
        return;
    }
    // Looked up by kind and name together, so a name declared for another kind of asset does not
    // match. The stored number has to be read along with the slot's type.
    const std::uint32_t* found = assets_.Find(type.asset, v.get_ref<const std::string&>());
    if (!found) {
        check_.Report("no " + kindName + " named " +
                      JsonChecker::Quoted(v.get_ref<const std::string&>()) +
                      " is declared in \"assets\"");
        return;
    }
    blueprint_.values_[slot].integer = *found;
}

void SceneValidator::CompileBinding(const json& v, std::uint32_t slot) {
    if (!v.is_object()) {
        check_.Expected("a method binding {\"target\", \"method\", \"argument\"}", v);
        return;
    }
    // The three parts are noted first because they depend on one another: finding the target
    // component can need the method name, and checking the argument needs the method that was
    // found.
    const json* target = nullptr;
    const json* method = nullptr;
    const json* argument = nullptr;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        if (key == "target")
            target = &it.value();
        else if (key == "method")
            method = &it.value();
        else if (key == "argument")
            argument = &it.value();
        else {
            Scope s(check_, key);
            check_.UnknownKey(key);
        }
    }
    if (!target) check_.Missing("target");
    if (!method) check_.Missing("method");
    if (method && (!method->is_string() || method->get_ref<const std::string&>().empty())) {
        Scope s(check_, "method");
        check_.Expected("a method name", *method);
        // Clearing the pointer makes the check below stop here. The test for a missing key has
        // already run, so the bad name is reported only once.
        method = nullptr;
    }
    if (!target || !method) return;
    BindingSpec binding;
    binding.method = method->get_ref<const std::string&>();
    const MethodDesc* desc = nullptr;
    {
        Scope s(check_, "target");
        desc = ResolveBindingTarget(*target, binding);
    }
    // The argument can be checked only against a resolved method. Dereferencing the component type
    // is sound because a non-null desc comes with a place whose type is set.
    if (!desc ||
        !CompileArgument(argument, *desc,
                         *ComponentType(binding.targetObject, binding.targetComponent), binding))
        return;
    // A binding is stored only once all its parts have passed, and the slot gets its position in
    // bindings_. A failed one leaves no entry behind.
    blueprint_.values_[slot].integer = static_cast<std::int64_t>(blueprint_.bindings_.size());
    blueprint_.bindings_.push_back(std::move(binding));
}

// Finds the component a binding calls and the method it calls there; null after reporting why not.
const MethodDesc* SceneValidator::ResolveBindingTarget(const json& target, BindingSpec& binding) {
    if (!target.is_string()) {
        check_.Expected("a path to the target object, optionally with #ComponentType", target);
        return nullptr;
    }
    bool hasSuffix = false;
    const auto [path, typeName] = SplitTypeSuffix(target.get_ref<const std::string&>(), hasSuffix);
    const TypeInfo* wanted = nullptr;
    // wanted stays null when there is no suffix, which below means "whichever component has the
    // method".
    if (hasSuffix && !(wanted = TypeInfo::Find(typeName))) {
        check_.Report("unknown component type " + JsonChecker::Quoted(typeName));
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
            if (!quiet)
                check_.Report(JsonChecker::Quoted(path) + " has no " + std::string(wanted->name) +
                              " component");
            return nullptr;
        }
        binding.targetComponent = place;
        // The method is sought on the component's actual type, which may be more derived than the
        // type the suffix names.
        const TypeInfo& type = *ComponentType(object, place);
        const MethodDesc* desc = type.FindMethod(method);
        if (!desc)
            check_.Report(std::string(type.name) + " has no method " + JsonChecker::Quoted(method));
        return desc;
    }
    // One more than the component count, because place 0 is the transform. It is asked first, then
    // the components in list order, and the first with the method is taken; a suffix is the way to
    // choose another.
    const std::uint32_t places = blueprint_.objects_[object].componentCount + 1;
    for (std::uint32_t p = 0; p < places; ++p) {
        const TypeInfo* type = ComponentType(object, p);
        if (const MethodDesc* desc = type ? type->FindMethod(method) : nullptr) {
            binding.targetComponent = p;
            return desc;
        }
    }
    if (!quiet)
        check_.Report(JsonChecker::Quoted(path) + " has no component with a method " +
                      JsonChecker::Quoted(method));
    return nullptr;
}

// Checks the binding's argument against the parameter of the method it calls.
bool SceneValidator::CompileArgument(const json* argument, const MethodDesc& method,
                                     const TypeInfo& owner, BindingSpec& out) {
    const std::string callee = std::string(owner.name) + "." + std::string(method.name);
    // A written null counts as no argument. It is accepted for a method without a parameter and
    // reported as missing for one that has a parameter.
    const bool given = argument && !argument->is_null();
    if (method.arg == ArgKind::None) {
        if (!given) return true;
        Scope s(check_, "argument");
        check_.Report(callee + " takes no argument");
        return false;
    }
    const std::string expects = callee + " expects " +
                                std::string(method.arg == ArgKind::Int ? "an " : "a ") +
                                std::string(ArgKindName(method.arg)) + " argument";
    if (!given) {
        check_.Report(expects);
        return false;
    }
    // In the switch, break means "wrong type" and leads to the shared message at the end. Cases
    // that have already reported something more exact return false directly, so a bad argument
    // gives one issue.
    Scope s(check_, "argument");
    const json& a = *argument;
    switch (method.arg) {
        case ArgKind::Int: {
            std::int64_t i = 0;
            // A number written with a fraction part, such as 2.0, is not an integer to the JSON
            // library and is refused. Integers outside the 32-bit range are reported by ReadInt.
            if (!a.is_number_integer()) break;
            if (!check_.ReadInt(a, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), i))
                return false;
            out.argument = i;
            return true;
        }
        case ArgKind::Float:
            // Any JSON number will do, so an integer is converted to a double.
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
            // An object argument is wrapped as {"object": path}, which sets it apart from a plain
            // string argument. Extra keys are refused along with a missing one.
            if (!a.is_object() || a.size() != 1 || !a.contains("object")) {
                check_.Report(expects + " {\"object\": path or null}, got " +
                              JsonChecker::Describe(a));
                return false;
            }
            const json& path = a["object"];
            Scope o(check_, "object");
            // An empty reference fixes the argument's kind and is the complete result for null.
            // For a path, the object's index is recorded separately in argumentObject.
            out.argument = Ref<GameObject>{};
            if (path.is_null()) return true;
            if (!path.is_string()) {
                check_.Expected("an object path or null", path);
                return false;
            }
            std::uint32_t object = 0;
            if (!ResolvePath(path.get_ref<const std::string&>(), object)) return false;
            out.argumentObject = object;
            return true;
        }
        case ArgKind::None:
            break;
    }
    check_.Report(expects + ", got " + JsonChecker::Describe(a));
    return false;
}

// ---- references ----------------------------------------------------------------------------

void SceneValidator::IndexNames() {
    // Built once, on the first path to be resolved. That has to be after the first pass: objects
    // added later would not be found.
    namesIndexed_ = true;
    const auto& objects = blueprint_.objects_;
    names_.reserve(objects.size());
    for (std::uint32_t o = 0; o < objects.size(); ++o) {
        const ObjectSpec& plan = objects[o];
        const std::uint32_t parent = plan.parent != kNone ? plan.parent
                                     : plan.isTemplate    ? kTemplateParent
                                                          : kRootParent;
        auto [it, fresh] = names_.emplace(NameKey{parent, plan.name}, o);
        // Equal names among siblings are no issue by themselves; only a path that runs into them
        // is. A third object of that name leaves the mark as it is.
        if (!fresh) it->second = kAmbiguous;
    }
}

// Finds the one object a path names ("A/B", "@Template/Child", "./Child", "../Sibling"); reports
// it when there is none or more than one. Inside an instance of a template, "@Template/..." names
// the instance's own objects, as it names a copy's own objects when the template is instantiated.
bool SceneValidator::ResolvePath(std::string_view path, std::uint32_t& object) {
    if (!namesIndexed_) IndexNames();
    // Only whole "." and ".." steps make a path relative. A name that merely starts with a dot,
    // such as ".lamp", is looked up among the root objects.
    if (path == "." || path == ".." || path.starts_with("./") || path.starts_with("../"))
        return ResolveRelative(path, object);
    std::string_view rest = path;
    std::uint32_t at = kRootParent;
    if (!rest.empty() && rest.front() == '@') {
        at = kTemplateParent;
        rest.remove_prefix(1);
        const std::string_view name = rest.substr(0, rest.find('/'));
        // Starts at the current object and goes up, so the nearest enclosing instance of that
        // template wins. The check for an empty name is needed because objects that are not
        // instances have an empty instanceOf and would match a bare "@".
        for (std::uint32_t o = current_; o != kNone && !name.empty();
             o = blueprint_.objects_[o].parent) {
            if (objectInfo_[o].instanceOf != name) continue;
            if (name.size() == rest.size()) {
                object = o;
                return true;
            }
            // Once an enclosing instance matches, its result is final: a child missing there is
            // reported, and the template itself is not tried.
            return ResolveNames(path, rest.substr(name.size() + 1), o, object);
        }
    }
    if (rest.empty()) {
        check_.Report(at == kTemplateParent ? "a template reference needs a name after \"@\""
                                            : "empty object path");
        return false;
    }
    // For "@Door/Handle" outside any instance of Door, this finds "Door" among the templates and
    // then "Handle" among its children.
    return ResolveNames(path, rest, at, object);
}

// "." is the object whose field it is and ".." its parent; the names after them lead down.
bool SceneValidator::ResolveRelative(std::string_view path, std::uint32_t& object) {
    std::uint32_t at = current_;
    std::string_view rest = path;
    // Takes one leading step per turn. From object 7 with parent 4, itself a root, "../../Lamp"
    // goes to 4, then to kRootParent, and leaves "Lamp" to be found among the roots.
    while (!rest.empty() && (rest.front() == '.')) {
        const std::size_t slash = rest.find('/');
        const std::string_view step = rest.substr(0, slash);
        if (step == "..") {
            // kRootParent is not an index into objects_, so it is tested first. Going up from
            // there, or from the top object of a template, is an error.
            const ObjectSpec* plan = at == kRootParent ? nullptr : &blueprint_.objects_[at];
            if (!plan || plan->isTemplate) {
                check_.Report("reference " + JsonChecker::Quoted(path) + " leads above " +
                              (plan ? "the template " + JsonChecker::Quoted(plan->name)
                                    : std::string("the scene")));
                return false;
            }
            // Above a root object are the scene's roots: "../Door" is the root Door.
            at = plan->parent == kNone ? kRootParent : plan->parent;
        } else if (step != ".") {
            break;  // a name that starts with a dot
        }
        // After the last step nothing remains, with or without a closing slash, so "./" names the
        // same object as ".".
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (rest.empty()) {
        // Ending at the root level is fine as a starting point for names but gives no object to
        // return, as with ".." on a root object.
        if (at == kRootParent) {
            check_.Report("reference " + JsonChecker::Quoted(path) +
                          " names the scene, not an object");
            return false;
        }
        object = at;
        return true;
    }
    return ResolveNames(path, rest, at, object);
}

// Follows the names of `rest` down from `at` (an object, the roots or the templates).
bool SceneValidator::ResolveNames(std::string_view whole, std::string_view rest, std::uint32_t at,
                                  std::uint32_t& object) {
    // Each turn looks up one name under the object found before it. A closing slash leaves an
    // empty name to look up, so "A/" is not the same as "A".
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        const auto found = names_.find({at, name});
        const bool ambiguous = found != names_.end() && found->second == kAmbiguous;
        if (found == names_.end() || ambiguous) {
            // The message quotes the part of the path that did resolve, measured by where name
            // lies inside whole; rest must therefore be a view into whole. When "A/B/C" fails at
            // C, the offset 4 less the slash gives "A/B".
            std::string where;
            if (at == kRootParent)
                where = ambiguous ? "more than one root object " : "no root object ";
            else if (at == kTemplateParent)
                where = ambiguous ? "more than one template " : "no template ";
            else {
                // The path so far, or for a relative path still at its start, the object's name.
                std::string_view parent =
                    whole.substr(0, static_cast<std::size_t>(name.data() - whole.data()) - 1);
                // For "./Child" the resolved part is just ".", which would tell the reader little,
                // so the object's name is used instead.
                if (parent.find_first_not_of("./") == std::string_view::npos)
                    parent = blueprint_.objects_[at].name;
                where = JsonChecker::Quoted(parent) +
                        (ambiguous ? " has more than one child " : " has no child ");
            }
            check_.Report(std::string(ambiguous ? "ambiguous" : "dangling") + " reference " +
                          JsonChecker::Quoted(whole) + ": " + where + JsonChecker::Quoted(name));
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
    // Place 0 has no entry in components_, so place 1 maps to firstComponent itself. Callers must
    // keep place within componentCount, and be ready for null where the component had no usable
    // type.
    if (place == 0) return &Transform::StaticType();
    return blueprint_.components_[blueprint_.objects_[object].firstComponent + place - 1].type;
}

// The place on the object (0 is its transform) of its first component that is a `wanted`.
std::uint32_t SceneValidator::FindComponent(std::uint32_t object, const TypeInfo& wanted) const {
    // Searches in place order with the transform first, so a search for Transform gives 0.
    // Components without a usable type are passed over, and kNone means nothing matched.
    const std::uint32_t places = blueprint_.objects_[object].componentCount + 1;
    for (std::uint32_t p = 0; p < places; ++p) {
        const TypeInfo* type = ComponentType(object, p);
        if (type && type->IsA(wanted)) return p;
    }
    return kNone;
}

}  // namespace hl
