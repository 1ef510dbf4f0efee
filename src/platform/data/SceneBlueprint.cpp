// Reading and parsing scene files; the checks themselves are the validator's.
#include "platform/data/SceneBlueprint.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/data/SceneValidator.h"

namespace hl {

SceneBlueprint SceneBlueprint::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string text;
    if (in) {
        // One read of the whole file: scene files run to megabytes.
        text.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
    }
    if (!in) throw SceneFileError({{file.string(), "", "cannot read the file"}});
    return FromText(text, file.string(), file.stem().string());
}

SceneBlueprint SceneBlueprint::FromText(std::string_view text, std::string fileLabel,
                                        std::string sceneName) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // nlohmann's message names the line and column; its "[json.exception...]" prefix does not
        // help.
        std::string_view what = e.what();
        if (const std::size_t end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
        throw SceneFileError({{std::move(fileLabel), "", "malformed JSON: " + std::string(what)}});
    }
    return FromJson(document, std::move(fileLabel), std::move(sceneName));
}

SceneBlueprint SceneBlueprint::FromJson(const nlohmann::json& document, std::string fileLabel,
                                        std::string sceneName) {
    return SceneValidator(std::move(fileLabel), std::move(sceneName)).Compile(document);
}

}  // namespace hl
