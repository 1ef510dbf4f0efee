// Reading field values through their type descriptions.
#include "platform/data/FieldValue.h"

#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace hl {
namespace {

using nlohmann::json;

// Turns the memory of one field into a JSON value: ReadValue switches on the kind in the type
// description and reads the address as the matching C++ type. Ints, floats, enums, references and
// assets go through accessors held by the description, the remaining kinds through a direct cast.
// The kinds that IsReadable refuses end in an exception there. AssetName casts by kind alone, so
// the kind in the description must match the type the slot really points to.
std::string_view AssetName(AssetKind kind, const void* asset) {
    switch (kind) {
        case AssetKind::AudioClip:
            return static_cast<const AudioClip*>(asset)->name;
        case AssetKind::Sprite:
            return static_cast<const Sprite*>(asset)->name;
        case AssetKind::Material:
            return static_cast<const Material*>(asset)->name;
        case AssetKind::AnimationClip:
            return static_cast<const AnimationClip*>(asset)->name;
        case AssetKind::AnimatorGraph:
            return static_cast<const AnimatorGraph*>(asset)->name;
    }
    return {};
}

}  // namespace

// Must stay in step with ReadValue: the kinds refused here are those whose cases there fall
// through to the throw.
bool IsReadable(const TypeDesc& type) {
    return type.kind != ValueKind::List && type.kind != ValueKind::Record &&
           type.kind != ValueKind::Binding;
}

json ReadValue(void* value, const TypeDesc& type) {
    switch (type.kind) {
        case ValueKind::Int:
            return type.getInt(value);
        case ValueKind::Float:
            return type.getFloat(value);
        case ValueKind::Bool:
            return *static_cast<const bool*>(value);
        case ValueKind::String:
            return *static_cast<const std::string*>(value);
        case ValueKind::Enum: {
            // A value the enum does not name shows as its number.
            const std::int64_t number = type.getInt(value);
            const std::string_view name = type.enumeration->NameOf(number);
            return name.empty() ? json(number) : json(std::string(name));
        }
        case ValueKind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(value);
            return json::array({v.x, v.y});
        }
        case ValueKind::Vector3: {
            const auto& v = *static_cast<const Vector3*>(value);
            return json::array({v.x, v.y, v.z});
        }
        case ValueKind::Quaternion: {
            // Four raw components, w last, not the three angles in degrees that
            // JsonChecker::ReadEuler takes.
            const auto& q = *static_cast<const Quaternion*>(value);
            return json::array({q.x, q.y, q.z, q.w});
        }
        case ValueKind::Color: {
            const auto& c = *static_cast<const Color*>(value);
            return json::array({c.r, c.g, c.b, c.a});
        }
        case ValueKind::Rect: {
            const auto& r = *static_cast<const Rect*>(value);
            return json::array({r.x, r.y, r.width, r.height});
        }
        case ValueKind::ObjectRef: {
            auto* object = static_cast<GameObject*>(Object::Resolve(*type.handle(value)));
            return object ? json(object->path()) : json(nullptr);
        }
        case ValueKind::ComponentRef: {
            auto* component = static_cast<Component*>(Object::Resolve(*type.handle(value)));
            // The path is that of the owning game object, so two components on the same object
            // read alike.
            return component ? json(component->gameObject().path()) : json(nullptr);
        }
        case ValueKind::Asset: {
            const void* asset = *type.assetSlot(value);
            // A null slot is an empty field; testing it here keeps AssetName from dereferencing
            // null.
            return asset ? json(AssetName(type.asset, asset)) : json(nullptr);
        }
        case ValueKind::List:
        case ValueKind::Record:
        case ValueKind::Binding:
            break;
    }
    // Throws instead of returning null, which would look the same as an unset reference.
    throw std::logic_error("a " + type.name + " is not read as one value");
}

}  // namespace hl
