// What is wrong with a scene file, and where: the file, the JSON pointer (RFC 6901) of the
// offending value, and what was expected there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneLoading.h"

namespace hl {

struct SceneIssue {
    std::string file;
    std::string pointer;  // "" for the whole document
    std::string message;

    // "file: /json/pointer: message", or "file: message" for the whole document.
    [[nodiscard]] std::string ToString() const;
    friend bool operator==(const SceneIssue&, const SceneIssue&) = default;
};

// Every issue found in one file; what() lists them, one per line.
class SceneFileError : public SceneLoadError {
public:
    explicit SceneFileError(std::vector<SceneIssue> issues);

    std::vector<SceneIssue> issues;
};

// Appends one segment to a JSON pointer, escaping "~" and "/" as RFC 6901 asks.
void AppendPointerSegment(std::string& pointer, std::string_view segment);

}  // namespace hl
