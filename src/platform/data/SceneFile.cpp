// Finding scene files by name and checking a whole folder of them.
#include "platform/data/SceneFile.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <system_error>

#include "platform/data/SoundFiles.h"

namespace hl {
namespace {

// A scene name is a file name: anything that could leave the scenes folder finds nothing.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

// Uses the error_code overloads, so a folder that cannot be opened gives an empty list and a
// failed step ends the walk with the files found so far; neither throws.
std::vector<std::filesystem::path> SceneFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".json" && it->is_regular_file(ec))
            files.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting by file name keeps the order of the
    // reported issues stable from run to run.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

}  // namespace

SceneSource ContentScenes(std::filesystem::path contentDir) {
    // Looked up once here, while contentDir still holds its path: the capture below moves it away.
    // Each job the returned function makes is given this same result.
    std::optional<std::filesystem::path> sounds = SoundsOf(contentDir);
    return [dir = std::move(contentDir),
            sounds = std::move(sounds)](std::string_view name) -> std::unique_ptr<SceneLoadJob> {
        if (!IsPlainName(name)) return nullptr;
        std::filesystem::path file = dir / "scenes" / (std::string(name) + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
        return std::make_unique<JsonSceneJob>(std::move(file), nullptr, sounds);
    };
}

std::vector<std::filesystem::path> ContentSceneFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::path scenes = dir / "scenes";
    // A failed is_directory check counts as "no scenes folder", so dir itself is then searched.
    return SceneFilesIn(std::filesystem::is_directory(scenes, ec) ? scenes : dir);
}

std::vector<SceneIssue> CheckContent(const std::filesystem::path& dir) {
    const std::vector<std::filesystem::path> files = ContentSceneFiles(dir);
    // An empty result would read as "every file would load", so a folder with no scene files is
    // itself an issue.
    if (files.empty()) return {{dir.string(), "", "no scene files found"}};
    const std::optional<std::filesystem::path> sounds = SoundsOf(dir);
    std::vector<SceneIssue> issues;
    for (const std::filesystem::path& file : files) {
        try {
            SceneBlueprint blueprint = SceneBlueprint::FromFile(file);
            if (sounds)
                FindClipsWithoutFiles(blueprint.assets().audio, *sounds, file.string(), issues);
            else
                ReadClipLengths(blueprint.assets().audio, sounds, file.string(), issues);
        } catch (const SceneFileError& e) {
            // This handler has to stay ahead of the general one: there, the separate issues of a
            // file would collapse into a single issue made of the joined what() text, without
            // their pointers.
            issues.insert(issues.end(), e.issues.begin(), e.issues.end());
        } catch (const std::exception& e) {
            // Whatever stops one file, the other files are still checked.
            issues.push_back({file.string(), "", e.what()});
        }
    }
    return issues;
}

}  // namespace hl
