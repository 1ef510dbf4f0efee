// Static access to the current engine's preference store for game code, as the engine offers it:
// a read of an absent key (or of a key holding another type) yields the caller's default; every
// write is read back at once, traced, and saved with the rest of its frame's writes when the frame
// ends.
#pragma once

#include <string>
#include <string_view>

namespace hl {

struct PlayerPrefs {
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    [[nodiscard]] static double GetFloat(std::string_view key, double defaultValue = 0);
    [[nodiscard]] static std::string GetString(std::string_view key,
                                               std::string_view defaultValue = {});
    [[nodiscard]] static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, double value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
};

}  // namespace hl
