// Descriptions of the value types a component field can hold, derived once from the C++ type:
// the scene loader fills fields through them, and copying templates rewires references through
// them, without knowing the component.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/data/Assets.h"
#include "platform/data/Macros.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace hl {

class Component;
class GameObject;
class TypeInfo;
struct TypeDesc;

// Tells which of TypeDesc's optional members are filled in. Several C++ types can share a kind:
// int and std::int64_t are both Int, float and double both Float.
enum class ValueKind {
    Int,
    Float,
    Bool,
    String,
    Enum,
    List,
    Record,
    ObjectRef,
    ComponentRef,
    Asset,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Rect,
    Binding,
};

// The type pointer refers to the static description made by DescribeType, so it stays valid. The
// name is only a view; HL_RECORD passes a string literal.
struct FieldDesc {
    std::string_view name;
    const TypeDesc* type = nullptr;
    void* (*access)(void* owner) = nullptr;  // address of the field inside its owner
};

struct EnumDesc {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::int64_t>> values;
    [[nodiscard]] const std::int64_t* Find(std::string_view value) const;
    [[nodiscard]] std::string_view NameOf(std::int64_t value) const;
};

struct RecordDesc {
    std::string_view name;
    std::vector<FieldDesc> fields;
    [[nodiscard]] const FieldDesc* Find(std::string_view field) const;
};

// The argument a method called by name receives: nothing, a number, a flag, a text or an object.
using MethodArg =
    std::variant<std::monostate, std::int64_t, double, bool, std::string, Ref<GameObject>>;

// A call bound in scene data: a method of a component, by name, with an optional argument.
struct MethodBinding {
    // ForEachReference hands out this handle and that of an object held in the argument, so
    // rewiring a copied binding reaches both.
    Ref<Component> target;
    std::string method;
    MethodArg argument;
};

// A hand-built table of operations on a value known only by address. Each function casts its void*
// to the C++ type the description was made for, without a check, so passing another type's address
// is undefined behaviour. Test the kind first: function pointers that do not belong to it stay
// null.
struct TypeDesc {
    ValueKind kind;
    std::string name;  // as error messages show it: "int", "list of CheckPoint"
    // Int and Enum
    void (*setInt)(void*, std::int64_t) = nullptr;
    std::int64_t (*getInt)(const void*) = nullptr;
    // Int: the range of the C++ type, so data that would not fit is rejected instead of wrapped
    std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
    // IntDesc narrows these defaults to its type: for a 32-bit int the maximum is 2147483647, so
    // 3000000000 falls outside. Enum descriptions keep the defaults, so the range does not
    // restrict them.
    std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();
    // Float
    void (*setFloat)(void*, double) = nullptr;
    double (*getFloat)(const void*) = nullptr;
    // List
    const TypeDesc* element = nullptr;
    std::size_t (*size)(const void*) = nullptr;
    // Growing a list may move its elements, so pointers obtained from at must be fetched again
    // afterwards.
    void (*resize)(void*, std::size_t) = nullptr;
    // The index is not checked and must be below size.
    void* (*at)(void*, std::size_t) = nullptr;
    // Record, Enum, ComponentRef, Asset
    const RecordDesc* record = nullptr;
    const EnumDesc* enumeration = nullptr;
    const TypeInfo* (*component)() = nullptr;
    AssetKind asset = AssetKind::AudioClip;
    // ObjectRef and ComponentRef: the handle inside the Ref; Asset: the pointer inside the AssetRef
    ObjectHandle* (*handle)(void*) = nullptr;
    const void** (*assetSlot)(void*) = nullptr;
};

// Visits every object or component reference held in a value, lists, records and bindings included.
template <class Fn>
void ForEachReference(void* value, const TypeDesc& type, Fn&& fn);

// Left undefined, so a field of a type without a description fails to compile. The second
// parameter gives the enable_if specializations below a place for their conditions.
template <class T, class = void>
struct TypeDescOf;

// Builds the description on first use and returns the same object afterwards, which is why other
// descriptions may keep its address. A record must not contain its own type, even through a list:
// its description would be requested while still being built.
template <class T>
[[nodiscard]] const TypeDesc& DescribeType() {
    static const TypeDesc desc = TypeDescOf<T>::Make();
    return desc;
}

namespace detail {
// The setter casts without a range check, so the caller must compare with minInt and maxInt first.
template <class T>
TypeDesc IntDesc(std::string name) {
    TypeDesc d{ValueKind::Int, std::move(name)};
    d.setInt = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
    d.getInt = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
    d.minInt = std::numeric_limits<T>::min();
    d.maxInt = std::numeric_limits<T>::max();
    return d;
}
// A float field rounds what it is given: 0.1 stored and read back as a double is about
// 0.1000000015.
template <class T>
TypeDesc FloatDesc(std::string name) {
    TypeDesc d{ValueKind::Float, std::move(name)};
    d.setFloat = [](void* p, double v) { *static_cast<T*>(p) = static_cast<T>(v); };
    d.getFloat = [](const void* p) { return static_cast<double>(*static_cast<const T*>(p)); };
    return d;
}
template <class T>
TypeDesc PlainDesc(ValueKind kind, std::string name) {
    return TypeDesc{kind, std::move(name)};
}
}  // namespace detail

template <>
struct TypeDescOf<int> {
    static TypeDesc Make() { return detail::IntDesc<int>("int"); }
};
template <>
struct TypeDescOf<std::int64_t> {
    static TypeDesc Make() { return detail::IntDesc<std::int64_t>("int"); }
};
template <>
struct TypeDescOf<float> {
    static TypeDesc Make() { return detail::FloatDesc<float>("number"); }
};
template <>
struct TypeDescOf<double> {
    static TypeDesc Make() { return detail::FloatDesc<double>("number"); }
};
// This and the following descriptions up to MethodBinding carry only a kind and a name. Code that
// reads or writes such a value has to cast the address to the matching C++ type itself.
template <>
struct TypeDescOf<bool> {
    static TypeDesc Make() { return {ValueKind::Bool, "bool"}; }
};
template <>
struct TypeDescOf<std::string> {
    static TypeDesc Make() { return {ValueKind::String, "string"}; }
};
template <>
struct TypeDescOf<Vector2> {
    static TypeDesc Make() { return {ValueKind::Vector2, "vector2"}; }
};
template <>
struct TypeDescOf<Vector3> {
    static TypeDesc Make() { return {ValueKind::Vector3, "vector3"}; }
};
template <>
struct TypeDescOf<Quaternion> {
    static TypeDesc Make() { return {ValueKind::Quaternion, "rotation"}; }
};
template <>
struct TypeDescOf<Color> {
    static TypeDesc Make() { return {ValueKind::Color, "colour"}; }
};
template <>
struct TypeDescOf<Rect> {
    static TypeDesc Make() { return {ValueKind::Rect, "rect"}; }
};
template <>
struct TypeDescOf<MethodBinding> {
    static TypeDesc Make() { return {ValueKind::Binding, "method binding"}; }
};

// Works for nested lists because the element is described first: a vector of vectors of int is
// named "list of list of int".
template <class T>
struct TypeDescOf<std::vector<T>> {
    static TypeDesc Make() {
        const TypeDesc& element = DescribeType<T>();
        TypeDesc d{ValueKind::List, "list of " + element.name};
        d.element = &element;
        d.size = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
        // New elements are value-initialized, so T needs a default constructor; shrinking drops
        // elements from the end.
        d.resize = [](void* p, std::size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
        // A vector<bool> holds no separate bool objects to point to, so a list of bool cannot be
        // described this way.
        d.at = [](void* p, std::size_t i) -> void* {
            return &(*static_cast<std::vector<T>*>(p))[i];
        };
        return d;
    }
};

// Being a full specialization, it is chosen without trying the partial one below, whose is_base_of
// test would need GameObject to be a complete type.
template <>
struct TypeDescOf<Ref<GameObject>> {
    static TypeDesc Make() {
        TypeDesc d{ValueKind::ObjectRef, "object reference"};
        d.handle = [](void* p) { return &static_cast<Ref<GameObject>*>(p)->mutableHandle(); };
        return d;
    }
};

// T must be complete wherever this is instantiated, since is_base_of has to see its base classes.
template <class T>
struct TypeDescOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static TypeDesc Make() {
        TypeDesc d{ValueKind::ComponentRef, "component reference"};
        // A function rather than a stored pointer, so T::StaticType runs only when the type is
        // asked for. Describing a reference field therefore does not need the other component's
        // table yet, and two components can refer to each other.
        d.component = [] { return &T::StaticType(); };
        d.handle = [](void* p) { return &static_cast<Ref<T>*>(p)->mutableHandle(); };
        return d;
    }
};

template <class T>
struct TypeDescOf<AssetRef<T>> {
    static TypeDesc Make() {
        TypeDesc d{ValueKind::Asset, std::string(AssetKindName(T::kKind))};
        d.asset = T::kKind;
        // Treats the AssetRef as the bare pointer it holds, so AssetRef must keep that pointer as
        // its only data.
        d.assetSlot = [](void* p) {
            return reinterpret_cast<const void**>(static_cast<AssetRef<T>*>(p));
        };
        return d;
    }
};
// Guards the cast above: another data member in the AssetRef template would change its size and
// stop the build here.
static_assert(sizeof(AssetRef<AudioClip>) == sizeof(const void*));

// Enums and records describe themselves through a function found by argument-dependent lookup,
// declared beside the type by HL_ENUM and HL_RECORD.
template <class T>
struct TypeDescOf<T, std::enable_if_t<std::is_enum_v<T>>> {
    static TypeDesc Make() {
        // The null pointer only selects the overload by its type; the function that HL_ENUM
        // defines never reads it.
        const EnumDesc& e = DescribeEnum(static_cast<T*>(nullptr));
        TypeDesc d{ValueKind::Enum, std::string(e.name)};
        d.enumeration = &e;
        // Stores whatever number it gets, even one that matches no enumerator, so look names up
        // through the EnumDesc first.
        d.setInt = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
        d.getInt = [](const void* p) {
            return static_cast<std::int64_t>(*static_cast<const T*>(p));
        };
        return d;
    }
};

// HL_RECORD must come before the type's first use as a field, or this is false and no
// specialization fits. A struct derived from a described record can also satisfy it by pointer
// conversion, and then gets only its base's fields.
template <class T>
concept DescribedRecord = requires(T* p) {
    { DescribeRecord(p) } -> std::same_as<const RecordDesc&>;
};

template <class T>
struct TypeDescOf<T, std::enable_if_t<DescribedRecord<T>>> {
    static TypeDesc Make() {
        const RecordDesc& r = DescribeRecord(static_cast<T*>(nullptr));
        TypeDesc d{ValueKind::Record, std::string(r.name)};
        d.record = &r;
        return d;
    }
};

// Splits a pointer to member into its class and its value type, so that a field can be described
// from the member alone.
template <auto Member>
struct MemberTraits;
template <class C, class T, T C::*Member>
struct MemberTraits<Member> {
    using Owner = C;
    using Value = T;
    // One plain function exists per member, so its address fits in a FieldDesc without any
    // captured state. The owner must be the address of the C that declares the member; an address
    // with a different offset gives a wrong field.
    static void* Access(void* owner) { return &(static_cast<C*>(owner)->*Member); }
};

template <auto Member>
[[nodiscard]] FieldDesc MakeField(std::string_view name) {
    using Traits = MemberTraits<Member>;
    return FieldDesc{name, &DescribeType<typename Traits::Value>(), &Traits::Access};
}

// Calls fn with a modifiable ObjectHandle, so the callback can redirect references in place. It is
// passed down as an lvalue, so one callable with its state serves the whole nested value.
template <class Fn>
void ForEachReference(void* value, const TypeDesc& type, Fn&& fn) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            fn(*type.handle(value));
            break;
        case ValueKind::List:
            // The size is read once, so fn must not resize the list. Three records with two
            // references each lead to six calls.
            for (std::size_t i = 0, n = type.size(value); i < n; ++i)
                ForEachReference(type.at(value, i), *type.element, fn);
            break;
        case ValueKind::Record:
            for (const FieldDesc& f : type.record->fields)
                ForEachReference(f.access(value), *f.type, fn);
            break;
        case ValueKind::Binding: {
            auto* binding = static_cast<MethodBinding*>(value);
            fn(binding->target.mutableHandle());
            // Only an object argument holds a second handle; with a number, flag, text or nothing,
            // a binding yields one call.
            if (auto* object = std::get_if<Ref<GameObject>>(&binding->argument))
                fn(object->mutableHandle());
            break;
        }
        // Assets land here too, as they hold pointers and not object handles. A new kind that
        // contains references needs its own case, since this default would skip it without a
        // warning.
        default:
            break;
    }
}

}  // namespace hl

// Uses the enumerator's spelling as its name in data, so renaming one changes what scene files
// must say. HlEnumType is the alias set up in HL_ENUM, and the trailing comma separates the list
// entries.
#define HL_ENUM_VALUE_(value) {#value, static_cast<std::int64_t>(HlEnumType::value)},
// Declares an enum's names for scene data, right after the enum: HL_ENUM(CurrentWeapon,
// primaryWeapon, ...).
#define HL_ENUM(Enum, ...)                                                                   \
    inline const ::hl::EnumDesc& DescribeEnum(Enum*) {                                       \
        using HlEnumType = Enum;                                                             \
        static const ::hl::EnumDesc desc{#Enum, {HL_FOR_EACH(HL_ENUM_VALUE_, __VA_ARGS__)}}; \
        return desc;                                                                         \
    }

// Takes the member's address from outside the struct, so the field must be accessible there. As
// with enums, the member's spelling becomes its name in data.
#define HL_RECORD_FIELD_(field) ::hl::MakeField<&HlRecordType::field>(#field),
// Declares a plain record's fields for scene data, after the struct: HL_RECORD(CheckPoint, a, b,
// ...).
#define HL_RECORD(Record, ...)                                                                     \
    inline const ::hl::RecordDesc& DescribeRecord(Record*) {                                       \
        using HlRecordType = Record;                                                               \
        static const ::hl::RecordDesc desc{#Record, {HL_FOR_EACH(HL_RECORD_FIELD_, __VA_ARGS__)}}; \
        return desc;                                                                               \
    }
