// Checks a parsed scene file from top to bottom and compiles it into a SceneBlueprint. Every issue
// is collected with the JSON pointer of its value; a file with any issue yields no blueprint.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

    // One step of the JSON pointer being checked; rendered only when an issue is reported.
    struct Segment {
        std::string_view key;
        std::size_t index = 0;
        bool isIndex = false;
    };
    class Scope;
    struct ObjectInfo {
        const json* node = nullptr;
        std::uint32_t indexInList = 0;
        bool hasUnusableComponent = false;  // its components cannot all be known: no cascade issues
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
    using AssetNames = std::unordered_map<std::string_view, std::uint32_t>;

    void Report(std::string message);
    void Expected(std::string_view what, const json& found);
    void UnknownKey(std::string_view key);
    [[nodiscard]] std::string Pointer() const;

    // Assets.
    void CompileAssets(const json& assets);
    template <class Asset, class Fill>
    void CompileAssetList(const json& list, std::vector<Asset>& out, AssetNames& names, Fill&& fill);
    void FillAudio(const json& node, AudioClip& clip);
    void FillSprite(const json& node, Sprite& sprite);
    void FillMaterial(const json& node, Material& material);
    void FillAnimation(const json& node, AnimationClip& clip);
    void CompileAnimationEvent(const json& node, double clipLength, AnimationEvent& event);

    // Objects, first pass: the hierarchy and component types, so references can point anywhere.
    void CollectObjects(const json& list, std::uint32_t parent, bool templates);
    void CollectObject(const json& node, std::uint32_t parent, bool isTemplate, std::uint32_t indexInList);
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
    bool CompileArgument(const json* argument, const MethodDesc& method, const TypeInfo& owner, BindingSpec& out);
    bool ReadInt(const json& value, std::int64_t min, std::int64_t max, std::int64_t& out);
    bool ReadNumbers(const json& value, std::size_t minCount, std::size_t maxCount, double* out,
                     std::string_view expected);
    bool ReadVector3(const json& value, Vector3& out);
    bool ReadEuler(const json& value, Quaternion& out);
    bool ReadColor(const json& value, Color& out);

    // References.
    bool ResolvePath(std::string_view path, std::uint32_t& object);
    [[nodiscard]] std::uint32_t FindComponent(std::uint32_t object, const TypeInfo& wanted) const;
    [[nodiscard]] const TypeInfo* ComponentType(std::uint32_t object, std::uint32_t place) const;
    void IndexNames();

    std::string file_;
    SceneBlueprint blueprint_;
    std::vector<SceneIssue> issues_;
    std::vector<Segment> pointer_;
    std::vector<ObjectInfo> objectInfo_;
    std::vector<ComponentInfo> componentInfo_;
    std::vector<std::uint32_t> chain_;
    std::unordered_map<NameKey, std::uint32_t, NameKeyHash> names_;
    bool namesIndexed_ = false;
    AssetNames assetNames_[4];
    std::unordered_map<const TypeInfo*, std::vector<const FieldDesc*>> fieldTables_;
};

}  // namespace hl
