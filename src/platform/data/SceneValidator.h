// Checks a parsed scene file from top to bottom and compiles it into a SceneBlueprint. Every issue
// is collected with the JSON pointer of its value; a file with any issue yields no blueprint.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/JsonChecker.h"
#include "platform/data/SceneAssetReader.h"
#include "platform/data/SceneBlueprint.h"
#include "platform/data/TypeInfo.h"

namespace hl {

class SceneValidator {
public:
    SceneValidator(std::string fileLabel, std::string sceneName);

    // The compiled scene; throws SceneFileError with every issue found.
    [[nodiscard]] SceneBlueprint Compile(const nlohmann::json& document);

private:
    using json = nlohmann::json;
    using ObjectSpec = SceneBlueprint::ObjectSpec;
    using ComponentSpec = SceneBlueprint::ComponentSpec;
    using ValueSpec = SceneBlueprint::ValueSpec;
    using BindingSpec = SceneBlueprint::BindingSpec;
    static constexpr std::uint32_t kNone = SceneBlueprint::kNone;

    using Scope = JsonChecker::Scope;
    struct ObjectInfo {
        std::uint32_t indexInList = 0;
        bool hasUnusableComponent = false;  // its components cannot all be known: no cascade issues
        std::string_view instanceOf;        // the template it was copied from, for an instance
    };
    struct ComponentInfo {
        const json* fields = nullptr;
        std::uint32_t indexInList = 0;
    };
    struct NameKey {
        std::uint32_t parent;
        std::string_view name;
        friend bool operator==(const NameKey&, const NameKey&) = default;
    };
    struct NameKeyHash {
        std::size_t operator()(const NameKey& k) const;
    };

    // Objects, first pass: the hierarchy and component types, so references can point anywhere.
    void CollectObjects(const json& list, std::uint32_t parent, bool templates);
    void CollectObject(const json& node, std::uint32_t parent, bool isTemplate,
                       std::uint32_t indexInList);
    void CollectComponent(const json& node, std::uint32_t object, std::uint32_t indexInList);
    // Second pass: field values.
    void CompileAllFields();
    void EnterObject(std::uint32_t object);
    void CompileFields(const json& fields, const TypeInfo& type, ComponentSpec& component);
    [[nodiscard]] const std::vector<const FieldDesc*>& FieldsOf(const TypeInfo& type);

    // Values.
    void CompileValue(const json& value, const TypeDesc& type, std::uint32_t slot);
    void CompileRecord(const json& value, const TypeDesc& type, std::uint32_t slot);
    void CompileList(const json& value, const TypeDesc& type, std::uint32_t slot);
    void CompileComponentRef(const json& value, const TypeDesc& type, std::uint32_t slot);
    void CompileAsset(const json& value, const TypeDesc& type, std::uint32_t slot);
    void CompileBinding(const json& value, std::uint32_t slot);
    const MethodDesc* ResolveBindingTarget(const json& target, BindingSpec& binding);
    bool CompileArgument(const json* argument, const MethodDesc& method, const TypeInfo& owner,
                         BindingSpec& out);

    // References.
    bool ResolvePath(std::string_view path, std::uint32_t& object);
    bool ResolveRelative(std::string_view path, std::uint32_t& object);
    bool ResolveNames(std::string_view whole, std::string_view rest, std::uint32_t at,
                      std::uint32_t& object);
    [[nodiscard]] std::uint32_t FindComponent(std::uint32_t object, const TypeInfo& wanted) const;
    [[nodiscard]] const TypeInfo* ComponentType(std::uint32_t object, std::uint32_t place) const;
    void IndexNames();

    JsonChecker check_;
    SceneAssetReader assets_;
    SceneBlueprint blueprint_;
    std::vector<ObjectInfo> objectInfo_;
    std::vector<ComponentInfo> componentInfo_;
    std::vector<std::uint32_t> chain_;
    std::uint32_t current_ = kNone;  // the object whose fields are being compiled
    std::unordered_map<NameKey, std::uint32_t, NameKeyHash> names_;
    bool namesIndexed_ = false;
    std::unordered_map<const TypeInfo*, std::vector<const FieldDesc*>> fieldTables_;
};

}  // namespace hl
