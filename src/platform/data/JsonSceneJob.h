// The engine's asynchronous load of one scene file: the first step reads, parses and checks the
// whole file; the next eight build the objects in equal shares. Progress reads k/9 after k steps.
#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/core/SceneLoading.h"
#include "platform/data/SceneBlueprint.h"
#include "platform/data/SceneBuilder.h"

namespace hl {

class AssetDatabase;

class JsonSceneJob final : public SceneLoadJob {
public:
    static constexpr int kBuildSteps = 8;

    // Assets go to `assets`, or to the current engine's when null. The clips take their lengths
    // from their files in `sounds` (see SoundFiles.h).
    explicit JsonSceneJob(std::filesystem::path file, AssetDatabase* assets = nullptr,
                          std::optional<std::filesystem::path> sounds = std::nullopt);
    JsonSceneJob(const JsonSceneJob&) = delete;
    JsonSceneJob& operator=(const JsonSceneJob&) = delete;

    // Throws SceneFileError at the first step when the file is unusable, and again on every later
    // call: a failed load stays failed.
    double Step() override;
    [[nodiscard]] std::unique_ptr<Scene> TakeScene() override;

private:
    std::filesystem::path file_;
    AssetDatabase* assets_;
    std::optional<std::filesystem::path> sounds_;
    std::optional<SceneBlueprint> blueprint_;
    std::unique_ptr<SceneBuilder> builder_;
    std::size_t chunk_ = 0;
    int steps_ = 0;
    std::exception_ptr failure_;
};

}  // namespace hl
