// Resolves the profile location from the environment; relative or empty variables are ignored, as
// the XDG rules require, since they would move the profile with the working directory.
#include "platform/prefs/ProfilePath.h"

#include <cstdlib>

namespace hl {
namespace {

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path DefaultProfilePath() {
    if (const auto data = AbsoluteFromEnvironment("XDG_DATA_HOME"); !data.empty()) {
        return data / "heistline" / "profile.db";
    }
    if (const auto home = AbsoluteFromEnvironment("HOME"); !home.empty()) {
        return home / ".local" / "share" / "heistline" / "profile.db";
    }
    throw PrefStoreError(
        "cannot locate the player profile: neither XDG_DATA_HOME nor HOME is an absolute path");
}

}  // namespace hl
