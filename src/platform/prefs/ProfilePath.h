// Where the player's profile lives on this machine, following the XDG base directory rules.
#pragma once

#include <filesystem>

#include "platform/prefs/PrefStore.h"

namespace hl {

// $XDG_DATA_HOME/heistline/profile.db when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/heistline/profile.db; throws PrefStoreError when HOME is not absolute either.
[[nodiscard]] std::filesystem::path DefaultProfilePath();

}  // namespace hl
