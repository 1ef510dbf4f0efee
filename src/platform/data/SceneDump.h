// A compiled scene written out as canonical JSON: every object with its parent, pose and
// component values, references as object indices and assets by name. Two scene files that dump
// the same build the same scene, however they are written (includes, instances, relative paths).
#pragma once

#include <nlohmann/json.hpp>

#include "platform/data/SceneBlueprint.h"

namespace hl {

[[nodiscard]] nlohmann::json DumpBlueprint(const SceneBlueprint& blueprint);

}  // namespace hl
