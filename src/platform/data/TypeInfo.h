// One table per component type: its name, the fields a scene file may set, the methods callable
// by name (delayed calls, animation events, button bindings), and which lifecycle callbacks it
// overrides, so the frame loop visits only those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/data/TypeDesc.h"

namespace hl {

class Component;

enum class ArgKind { None, Int, Float, Bool, String, Object };
[[nodiscard]] std::string_view ArgKindName(ArgKind kind);

enum Callback : std::uint32_t {
    kCallbackUpdate = 1u << 0,
    kCallbackLateUpdate = 1u << 1,
    kCallbackFixedUpdate = 1u << 2,
};

struct MethodDesc {
    std::string_view name;
    ArgKind arg = ArgKind::None;
    // Calls the method; false when the argument does not fit its parameter.
    bool (*invoke)(Component&, const MethodArg&) = nullptr;
};

// A value a component shows that scene files do not set (a renderer's material colour), read by
// name by the checks of scripted sessions. The value is built in the caller's buffer; it is a
// plain value no larger than kMaxSize.
struct ReadingDesc {
    static constexpr std::size_t kMaxSize = 64;
    std::string_view name;
    const TypeDesc* type = nullptr;
    void (*read)(const Component&, void* out) = nullptr;
};

// A class-wide value of the type (a static member) that game code changes while it runs, such as
// the chapter the menu picked for the mission scene to read. Listed in the type's table with the
// value the program starts with, so a new session starts from that value again.
struct ClassStateDesc {
    std::string_view name;
    void (*reset)() = nullptr;
};

class TypeInfo {
public:
    std::string_view name;
    const TypeInfo* base = nullptr;
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;
    std::vector<ReadingDesc> readings;
    std::vector<ClassStateDesc> classState;
    std::uint32_t callbacks = 0;
    std::unique_ptr<Component> (*create)() = nullptr;  // null for types a scene cannot add
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;

    [[nodiscard]] bool IsA(const TypeInfo& other) const;
    [[nodiscard]] const FieldDesc* FindField(std::string_view field) const;
    [[nodiscard]] const MethodDesc* FindMethod(std::string_view method) const;
    [[nodiscard]] const ReadingDesc* FindReading(std::string_view reading) const;
    // Every field, those of the base types first.
    [[nodiscard]] std::vector<const FieldDesc*> AllFields() const;

    // The registry of component types by name, filled when the program starts.
    [[nodiscard]] static const TypeInfo* Find(std::string_view typeName);
    [[nodiscard]] static std::vector<const TypeInfo*> All();
    static void Register(const TypeInfo& type);
    // Puts every registered type's class state back to the value the program started with.
    static void ResetClassState();
};

// Argument conversion for methods called by name.
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<void> {
    static constexpr ArgKind kKind = ArgKind::None;
};
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kKind = ArgKind::Int;
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kKind = ArgKind::Float;
};
template <>
struct ArgTraits<double> {
    static constexpr ArgKind kKind = ArgKind::Float;
};
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kKind = ArgKind::Bool;
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kKind = ArgKind::String;
};
template <>
struct ArgTraits<GameObject*> {
    static constexpr ArgKind kKind = ArgKind::Object;
};
template <>
struct ArgTraits<Ref<GameObject>> {
    static constexpr ArgKind kKind = ArgKind::Object;
};

[[nodiscard]] bool ArgFits(ArgKind kind, const MethodArg& arg);

template <class A>
A ConvertArg(const MethodArg& arg) {
    if constexpr (std::is_same_v<A, int>) {
        return static_cast<int>(std::get<std::int64_t>(arg));
    } else if constexpr (std::is_floating_point_v<A>) {
        if (auto* i = std::get_if<std::int64_t>(&arg)) return static_cast<A>(*i);
        return static_cast<A>(std::get<double>(arg));
    } else if constexpr (std::is_same_v<A, bool>) {
        return std::get<bool>(arg);
    } else if constexpr (std::is_same_v<A, std::string>) {
        return std::get<std::string>(arg);
    } else if constexpr (std::is_same_v<A, GameObject*>) {
        return std::get<Ref<GameObject>>(arg).get();
    } else {
        return std::get<Ref<GameObject>>(arg);
    }
}

template <auto Method>
struct MethodTraits;
template <class C, class R, R (C::*Method)()>
struct MethodTraits<Method> {
    using Owner = C;
    static constexpr ArgKind kArg = ArgKind::None;
    static bool Invoke(Component& c, const MethodArg&) {
        (static_cast<C&>(c).*Method)();
        return true;
    }
};
template <class C, class R, class A, R (C::*Method)(A)>
struct MethodTraits<Method> {
    using Owner = C;
    using Arg = std::remove_cvref_t<A>;
    static constexpr ArgKind kArg = ArgTraits<Arg>::kKind;
    static bool Invoke(Component& c, const MethodArg& arg) {
        if (!ArgFits(kArg, arg)) return false;
        (static_cast<C&>(c).*Method)(ConvertArg<Arg>(arg));
        return true;
    }
};

// Fills a TypeInfo for component class T; used by HL_REFLECT.
template <class T>
class TypeBuilder {
public:
    using Class = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <auto M>
    TypeBuilder& Field(std::string_view name) {
        info_.fields.push_back(MakeField<M>(name));
        return *this;
    }
    template <auto M>
    TypeBuilder& Method(std::string_view name) {
        info_.methods.push_back({name, MethodTraits<M>::kArg, &MethodTraits<M>::Invoke});
        return *this;
    }
    // A value read through a const getter, for checks only: scene files cannot set it.
    template <auto Getter>
    TypeBuilder& Reading(std::string_view name) {
        using V = std::remove_cvref_t<decltype((std::declval<const T&>().*Getter)())>;
        static_assert(std::is_trivially_copyable_v<V> && sizeof(V) <= ReadingDesc::kMaxSize &&
                      alignof(V) <= alignof(std::max_align_t));
        info_.readings.push_back({name, &DescribeType<V>(), [](const Component& c, void* out) {
                                      new (out) V((static_cast<const T&>(c).*Getter)());
                                  }});
        return *this;
    }
    // A static member listed as class state; its value now (when the table is built, as the
    // program starts) is the one ResetClassState returns it to.
    template <auto Static>
    TypeBuilder& ClassState(std::string_view name) {
        using V = std::remove_reference_t<decltype(*Static)>;
        static const V initial = *Static;
        info_.classState.push_back({name, [] { *Static = initial; }});
        return *this;
    }
    // For types the engine creates itself (the transform): scene files may not add them.
    TypeBuilder& NotAddable() {
        info_.create = nullptr;
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T, class Base>
[[nodiscard]] std::uint32_t CallbackMask() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        mask |= kCallbackUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= kCallbackLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= kCallbackFixedUpdate;
    return mask;
}

template <class T, class Base>
TypeInfo MakeTypeInfo(std::string_view name, void (*describe)(TypeBuilder<T>&)) {
    TypeInfo info;
    info.name = name;
    info.base = &Base::StaticType();
    info.callbacks = CallbackMask<T, Base>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) {
        info.clone = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
        };
    }
    TypeBuilder<T> builder(info);
    describe(builder);
    return info;
}

struct TypeRegistration {
    explicit TypeRegistration(const TypeInfo& type) { TypeInfo::Register(type); }
};

}  // namespace hl

// Inside a component class, first thing: HL_COMPONENT(GameManager). What follows it is public.
#define HL_COMPONENT(Class)                                     \
public:                                                         \
    [[nodiscard]] static const ::hl::TypeInfo& StaticType();    \
    [[nodiscard]] const ::hl::TypeInfo& type() const override { \
        return StaticType();                                    \
    }                                                           \
    static void HlDescribe(::hl::TypeBuilder<Class>& t);

// At the bottom of the component's source: HL_REFLECT(GameManager, Component) { HL_FIELDS(...); }
// The body is a static member, so it may name private members too.
#define HL_REFLECT(Class, Base)                                                     \
    const ::hl::TypeInfo& Class::StaticType() {                                     \
        static const ::hl::TypeInfo info =                                          \
            ::hl::MakeTypeInfo<Class, Base>(#Class, &Class::HlDescribe);            \
        return info;                                                                \
    }                                                                               \
    static const ::hl::TypeRegistration hlRegistration##Class{Class::StaticType()}; \
    void Class::HlDescribe([[maybe_unused]] ::hl::TypeBuilder<Class>& t)

#define HL_FIELD_(field) \
    t.template Field<&std::remove_reference_t<decltype(t)>::Class::field>(#field);
#define HL_METHOD_(method) \
    t.template Method<&std::remove_reference_t<decltype(t)>::Class::method>(#method);
#define HL_CLASS_STATE_(member) \
    t.template ClassState<&std::remove_reference_t<decltype(t)>::Class::member>(#member);
#define HL_FIELDS(...) HL_FOR_EACH(HL_FIELD_, __VA_ARGS__)
#define HL_CLASS_STATE(...) HL_FOR_EACH(HL_CLASS_STATE_, __VA_ARGS__)
#define HL_METHODS(...) HL_FOR_EACH(HL_METHOD_, __VA_ARGS__)
