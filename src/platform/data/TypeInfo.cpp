// Lookups in the component type tables and the registry of types by name.
#include "platform/data/TypeInfo.h"

#include <algorithm>
#include <map>

namespace hl {
namespace {

// Created on the first call, so types can register during static initialization in any order. Keys
// are views of each type's name, so a registered TypeInfo must outlive the map's use.
std::map<std::string_view, const TypeInfo*>& Registry() {
    static std::map<std::string_view, const TypeInfo*> registry;
    return registry;
}

}  // namespace

std::string_view ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "number";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
        case ArgKind::Object:
            return "object";
    }
    // Reached only by a value outside the enumerators. Having no default lets compilers warn when
    // a new kind is not handled.
    return "argument";
}

// A method without a parameter accepts any argument. Whole numbers also fit Float, but not the
// reverse: 3 fits both Int and Float, 3.0 only Float.
bool ArgFits(ArgKind kind, const MethodArg& arg) {
    switch (kind) {
        case ArgKind::None:
            return true;
        case ArgKind::Int:
            return std::holds_alternative<std::int64_t>(arg);
        case ArgKind::Float:
            return std::holds_alternative<double>(arg) || std::holds_alternative<std::int64_t>(arg);
        case ArgKind::Bool:
            return std::holds_alternative<bool>(arg);
        case ArgKind::String:
            return std::holds_alternative<std::string>(arg);
        case ArgKind::Object:
            return std::holds_alternative<Ref<GameObject>>(arg);
    }
    return false;
}

// Compares addresses, so each type must have a single TypeInfo. A type counts as its own kind.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        if (t == &other) return true;
    return false;
}

// Searches from the type towards its bases, so a derived field hides a base field of the same
// name.
const FieldDesc* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        for (const FieldDesc& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

// Follows the same order as FindField: the most derived method of that name wins.
const MethodDesc* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        for (const MethodDesc& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

const ReadingDesc* TypeInfo::FindReading(std::string_view reading) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        for (const ReadingDesc& r : t->readings)
            if (r.name == reading) return &r;
    return nullptr;
}

// Lists base fields first: if C derives from B and B from A, the chain is C, B, A and is walked
// backwards. Unlike FindField, it returns both fields when a base and a derived type share a name.
std::vector<const FieldDesc*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t != nullptr; t = t->base) chain.push_back(t);
    std::vector<const FieldDesc*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldDesc& f : (*it)->fields) out.push_back(&f);
    return out;
}

const TypeInfo* TypeInfo::Find(std::string_view typeName) {
    auto it = Registry().find(typeName);
    return it == Registry().end() ? nullptr : it->second;
}

// The result is sorted by type name, because the map is, and does not depend on registration
// order.
std::vector<const TypeInfo*> TypeInfo::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, type] : Registry()) out.push_back(type);
    return out;
}

// Registering a second type under the same name replaces the first, though the key still views the
// first one's name.
void TypeInfo::Register(const TypeInfo& type) {
    Registry()[type.name] = &type;
}

// Covers registered types only and does not follow bases, so a base's state is reset only if that
// base is registered itself.
void TypeInfo::ResetClassState() {
    for (const auto& [name, type] : Registry())
        for (const ClassStateDesc& state : type->classState) state.reset();
}

// Returns a pointer so that a value of 0 differs from an unknown name, which gives null.
const std::int64_t* EnumDesc::Find(std::string_view value) const {
    for (const auto& [n, v] : values)
        if (n == value) return &v;
    return nullptr;
}

// If two names share a value, the first listed is returned; an unlisted value gives an empty view.
std::string_view EnumDesc::NameOf(std::int64_t value) const {
    for (const auto& [n, v] : values)
        if (v == value) return n;
    return {};
}

const FieldDesc* RecordDesc::Find(std::string_view field) const {
    for (const FieldDesc& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

}  // namespace hl
