// A scene file checked through and turned into plain instructions: the objects in creation order,
// their components and field values, references already resolved to object indices, and the
// assets. Nothing in it refers back to the JSON, and building from it cannot fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Assets.h"
#include "platform/data/SceneIssue.h"
#include "platform/data/TypeDesc.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

class TypeInfo;

// The assets a scene file declares, in file order; names are unique within each kind.
struct SceneAssets {
    std::vector<AudioClip> audio;
    std::vector<Sprite> sprites;
    std::vector<Material> materials;
    std::vector<AnimationClip> animations;
    std::vector<AnimatorGraph> graphs;

    [[nodiscard]] std::size_t size() const {
        return audio.size() + sprites.size() + materials.size() + animations.size() + graphs.size();
    }
};

class SceneBlueprint {
public:
    // Each throws SceneFileError listing every issue of the file and the files it includes;
    // nothing is created either way. The scene takes the name of the file without its extension.
    // Includes are read relative to the file (for text and JSON, relative to the file label).
    [[nodiscard]] static SceneBlueprint FromFile(const std::filesystem::path& file);
    [[nodiscard]] static SceneBlueprint FromText(std::string_view text, std::string fileLabel,
                                                 std::string sceneName);
    [[nodiscard]] static SceneBlueprint FromJson(const nlohmann::json& document,
                                                 std::string fileLabel, std::string sceneName);

    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
    [[nodiscard]] const std::string& file() const { return file_; }
    // Every object the scene creates: hierarchy, templates and the children of both.
    [[nodiscard]] std::size_t objectCount() const { return objects_.size(); }

    // How deep objects may nest: an object of a scene's or a template's own list is at level 1,
    // its children at level 2. Counted in the composed scene, across included files and template
    // instances.
    static constexpr int kMaxObjectDepth = 256;
    [[nodiscard]] const SceneAssets& assets() const { return assets_; }
    // The loader fills in what the files beside the scene tell (the clips' lengths).
    [[nodiscard]] SceneAssets& assets() { return assets_; }

private:
    friend class SceneValidator;
    friend class SceneBuilder;
    friend class SceneDumper;

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct ObjectSpec {
        std::string name;
        std::string tag = "Untagged";
        int layer = 0;
        std::uint32_t parent = kNone;  // an earlier object; kNone for a root or a template
        bool isTemplate = false;       // a template itself, not one of its children
        bool active = true;
        Vector3 position = Vector3::zero;
        Quaternion rotation = Quaternion::identity;
        Vector3 scale = Vector3::one;
        std::uint32_t firstComponent = 0;
        std::uint32_t componentCount = 0;
    };
    struct ComponentSpec {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::uint32_t firstValue = 0;  // top-level field values, contiguous
        std::uint32_t valueCount = 0;
    };
    // One value to write. Lists and records own a contiguous run of child values.
    struct ValueSpec {
        const TypeDesc* type = nullptr;    // null: a slot left unused by a rejected entry
        void* (*access)(void*) = nullptr;  // the member inside its owner; null for list items
        std::uint32_t first = 0;           // children of a list or record
        std::uint32_t count = 0;
        std::int64_t integer = 0;          // int, enum, bool; string, asset or binding index;
                                           // the referenced object (kNull for none)
        std::uint32_t component = kNone;   // the referenced component's place on its object
        double numbers[4] = {0, 0, 0, 0};  // number, vectors, rotation, colour, rect
    };
    struct BindingSpec {
        std::uint32_t targetObject = 0;
        std::uint32_t targetComponent = 0;
        std::string method;
        MethodArg argument;
        std::uint32_t argumentObject = kNone;  // an object argument, resolved when built
    };
    static constexpr std::int64_t kNull = -1;

    SceneBlueprint() = default;
    static SceneBlueprint Compile(nlohmann::json document, const std::filesystem::path& file,
                                  std::string fileLabel, std::string sceneName);

    std::string file_;
    std::string sceneName_;
    std::vector<ObjectSpec> objects_;  // parents before their children
    std::vector<ComponentSpec> components_;
    std::vector<ValueSpec> values_;
    std::vector<std::string> strings_;
    std::vector<BindingSpec> bindings_;
    SceneAssets assets_;
};

}  // namespace hl
