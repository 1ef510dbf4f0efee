// Reads the "assets" section of a scene file: audio clips, sprites, materials and animation clips
// with their properties, and an index of their names for the fields that refer to them.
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

    JsonChecker& check_;
    Names names_[4];  // by AssetKind
};

}  // namespace hl
