// Formatting of scene file issues.
#include "platform/data/SceneIssue.h"

namespace hl {
namespace {

std::string JoinIssues(const std::vector<SceneIssue>& issues) {
    std::string text;
    for (const SceneIssue& issue : issues) {
        // The break goes in front of each issue after the first, so the text has no trailing
        // newline.
        if (!text.empty()) text += '\n';
        text += issue.ToString();
    }
    return text;
}

}  // namespace

std::string SceneIssue::ToString() const {
    if (pointer.empty()) return file + ": " + message;
    return file + ": " + pointer + ": " + message;
}

// The base is initialised before the member, so JoinIssues reads the list before it is moved from.
SceneFileError::SceneFileError(std::vector<SceneIssue> found)
    : SceneLoadError(JoinIssues(found)), issues(std::move(found)) {}

// One pass over the segment, so the "~" of an escape is not escaped again: "a/b~c" appends
// "/a~1b~0c".
void AppendPointerSegment(std::string& pointer, std::string_view segment) {
    pointer += '/';
    for (char c : segment) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
}

}  // namespace hl
