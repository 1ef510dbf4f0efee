// Puts a scene together from the files it is written in: the files it includes are read and their
// assets, templates and objects put in place, and every instance of a template is written out as a
// copy of the template with the instance's overrides. What comes out is a scene in the plain form
// the validator checks, with a record of where each part came from, so an issue found in it is
// reported at the file and JSON pointer a designer wrote.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/SceneIssue.h"

namespace hl {

// The whole text of a scene file; nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadSceneText(const std::filesystem::path& file);
// The parsed text (ParseJsonText); throws SceneFileError naming the line and column of malformed
// JSON.
[[nodiscard]] nlohmann::json ParseSceneText(std::string_view text, const std::string& fileLabel);

class ComposedScene {
public:
    // The scene with no includes and no instances left. An object that was written as an instance
    // keeps the key "template" with the template's name, so references into the template's own
    // objects can point into the instance.
    nlohmann::json document;

    // The issue with its place in the composed document turned into the place it was written.
    [[nodiscard]] SceneIssue Locate(SceneIssue issue) const;

private:
    friend class SceneComposer;

    enum class OriginKind {
        Moved,     // a part taken whole from `file` at `pointer`: deeper places keep their path
        Instance,  // an object copied from a template: deeper places are named in the message
    };
    struct Origin {
        std::string composed;  // pointer in `document`
        std::string file;
        std::string pointer;
        OriginKind kind = OriginKind::Moved;
        std::string templateName;
    };

    std::string rootFile_;
    std::vector<Origin> origins_;
};

class SceneComposer {
public:
    // `file` is where the scene lies on disk (includes are read relative to it; they may not leave
    // the content folder, the parent of a "scenes" folder the file is in, else the file's own
    // folder); `fileLabel` names it in issues. Throws SceneFileError with every issue of the
    // includes and instances.
    [[nodiscard]] static ComposedScene Compose(nlohmann::json document,
                                               const std::filesystem::path& file,
                                               const std::string& fileLabel);

private:
    using json = nlohmann::json;

    struct Source {
        std::filesystem::path path;  // on disk, absolute and normal
        std::string label;           // as issues name it
    };
    struct Site {  // an instance waiting to be written out
        std::string composed;
        json* node = nullptr;
        Source source;
        std::string pointer;  // of the instance in its file
        int state = 0;        // 0 waiting, 1 being written, 2 done
    };

    SceneComposer(const std::filesystem::path& file, const std::string& fileLabel);

    void ComposeFile(json document, const Source& source, json& target, const std::string& at);
    void ComposeList(json& list, const Source& source, const std::string& pointer, json& target,
                     const std::string& at, bool objects);
    void ComposeObject(json& list, std::size_t index, const Source& source,
                       const std::string& pointer, const std::string& at);
    void IncludeInto(const json& path, const Source& from, const std::string& pointer, json& target,
                     const std::string& at);
    void AddAssets(json& assets, const Source& source);
    void Expand(Site& site);
    void ApplyOverrides(json& copy, const json& instance, const Site& site);
    void ApplyObjectOverrides(json& object, const json& overrides, const Site& site,
                              const std::string& pointer, const std::string& at);

    void Report(const Source& source, const std::string& pointer, std::string message);
    void Record(const std::string& composed, const Source& source, const std::string& pointer);

    std::filesystem::path contentRoot_;
    Source root_;
    int depth_ = 0;  // of the objects being composed: 1 for a list of the scene's own
    ComposedScene scene_;
    json templates_ = json::array();
    std::vector<std::filesystem::path> including_;  // the chain of files being read
    std::vector<Site> sites_;
    std::unordered_map<std::string, std::size_t> templateIndex_;
    std::vector<SceneIssue> issues_;
};

}  // namespace hl
