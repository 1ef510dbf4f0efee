// Reads the "assets" section of a scene file: audio clips, sprites, materials, animation clips and
// animator graphs with their properties, and an index of their names for the fields that refer
// to them.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/JsonChecker.h"
#include "platform/data/SceneBlueprint.h"

namespace hl {

class SceneAssetReader {
public:
    // Issues go to `checker`, at its current pointer and below.
    explicit SceneAssetReader(JsonChecker& checker) : check_(checker) {}
    SceneAssetReader(const SceneAssetReader&) = delete;
    SceneAssetReader& operator=(const SceneAssetReader&) = delete;

    // Fills `out`, which must outlive the reader: the name index holds views of its names.
    void Read(const nlohmann::json& assets, SceneAssets& out);
    // The place of the named asset in its kind's list, or null when the file declares none.
    [[nodiscard]] const std::uint32_t* Find(AssetKind kind, std::string_view name) const;

private:
    using json = nlohmann::json;
    using Names = std::unordered_map<std::string_view, std::uint32_t>;

    template <class Asset, class Fill>
    void ReadList(const json& list, std::vector<Asset>& out, Fill&& fill);
    void FillAudio(const json& node, AudioClip& clip);
    void FillSprite(const json& node, Sprite& sprite);
    void FillMaterial(const json& node, Material& material);
    void FillAnimation(const json& node, AnimationClip& clip);
    void FillEvent(const json& node, double clipLength, AnimationEvent& event);
    void FillGraph(const json& node, AnimatorGraph& graph);
    void FillState(const json& node, AnimatorState& state);
    void FillTransition(const json& node, const AnimatorGraph& graph,
                        AnimatorTransition& transition);
    // Reports a name that is not one of the graph's states; `anyAllowed` accepts "".
    void CheckStateName(const json& value, const AnimatorGraph& graph, bool anyAllowed,
                        std::string& out);

    JsonChecker& check_;
    Names names_[kAssetKindCount];  // by AssetKind
};

}  // namespace hl
