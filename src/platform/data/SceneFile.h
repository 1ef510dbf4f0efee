// Scene files on disk: the content folder as the engine's source of scenes, and a check of every
// scene file in a folder. Includes the rest of the scene file API.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/core/SceneLoading.h"
#include "platform/data/JsonSceneJob.h"
#include "platform/data/SceneBlueprint.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/SceneIssue.h"

namespace hl {

// Finds the scene <name> as contentDir/scenes/<name>.json; no job for a name without such a file.
// The clips take their lengths from the content's sound files (SoundsOf).
[[nodiscard]] SceneSource ContentScenes(std::filesystem::path contentDir);

// The scene files of a content folder: the *.json files in dir/scenes, or in dir itself when it
// has no scenes folder, in file name order.
[[nodiscard]] std::vector<std::filesystem::path> ContentSceneFiles(
    const std::filesystem::path& dir);

// Checks every scene file of a content folder (the *.json files in dir/scenes, or in dir itself
// when it has no scenes folder), in file name order, without building anything. No issues means
// every file would load. With sound files for the content (SoundsOf), a clip a scene names that has
// no file is an issue: nothing makes it.
[[nodiscard]] std::vector<SceneIssue> CheckContent(const std::filesystem::path& dir);

}  // namespace hl
