// Reading the JSON text of this program's files (scene files, scripts, build.json). Beyond what
// the JSON grammar asks, a number must fit a double, an object must not give a key twice, and
// arrays and objects nest at most kMaxJsonDepth levels, so that no walk over the value can run
// out of stack. Every fault names the file and its place: the line and column, and the JSON
// pointer of the value where there is one.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/data/SceneIssue.h"

namespace hl {

inline constexpr int kMaxJsonDepth = 1024;

// The value the text holds; throws SceneFileError with every fault found, each labelled
// `fileLabel`.
[[nodiscard]] nlohmann::json ParseJsonText(std::string_view text, const std::string& fileLabel);

}  // namespace hl
