// Reading scene files and putting them together; the checks themselves are the validator's.
#include "platform/data/SceneBlueprint.h"

#include <nlohmann/json.hpp>

#include "platform/data/SceneComposer.h"
#include "platform/data/SceneValidator.h"

namespace hl {

// Turns a scene file, a text or a JSON document into a blueprint. The three entry points differ in
// how they get the document and all end in Compile, which composes it with its includes and
// template instances and then hands the single result to the validator.
SceneBlueprint SceneBlueprint::FromFile(const std::filesystem::path& file) {
    const std::optional<std::string> text = ReadSceneText(file);
    if (!text) throw SceneFileError({{file.string(), "", "cannot read the file"}});
    return Compile(ParseSceneText(*text, file.string()), file, file.string(), file.stem().string());
}

SceneBlueprint SceneBlueprint::FromText(std::string_view text, std::string fileLabel,
                                        std::string sceneName) {
    nlohmann::json document = ParseSceneText(text, fileLabel);
    // Made before the call, because `fileLabel` is moved away in the argument list.
    const std::filesystem::path file(fileLabel);
    return Compile(std::move(document), file, std::move(fileLabel), std::move(sceneName));
}

SceneBlueprint SceneBlueprint::FromJson(const nlohmann::json& document, std::string fileLabel,
                                        std::string sceneName) {
    const std::filesystem::path file(fileLabel);
    return Compile(document, file, std::move(fileLabel), std::move(sceneName));
}

SceneBlueprint SceneBlueprint::Compile(nlohmann::json document, const std::filesystem::path& file,
                                       std::string fileLabel, std::string sceneName) {
    const ComposedScene scene = SceneComposer::Compose(std::move(document), file, fileLabel);
    try {
        // Validation sees the composed document, so its issues are translated back through Locate.
        // Compose stands outside the try: its own issues already carry the places where the parts
        // were written.
        return SceneValidator(std::move(fileLabel), std::move(sceneName)).Compile(scene.document);
    } catch (const SceneFileError& e) {
        std::vector<SceneIssue> issues;
        issues.reserve(e.issues.size());
        for (const SceneIssue& issue : e.issues) issues.push_back(scene.Locate(issue));
        throw SceneFileError(std::move(issues));
    }
}

}  // namespace hl
