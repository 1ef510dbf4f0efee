// The PlayerPrefs facade over the current engine's store.
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PrefStore.h"

namespace hl {
namespace {

// Typed getters and setters funnel through two templates, Read and Write, which ask for the
// current engine on every call and keep no state here; HasKey and DeleteKey go to its store
// directly.
template <class T>
T Read(std::string_view key, T defaultValue) {
    std::optional<PrefValue> value = Engine::current().prefs().Get(key);
    if (!value) return defaultValue;
    // The stored alternative must match T exactly, with no conversion: after SetInt(key, 5),
    // GetFloat(key, 1.5) returns 1.5, not 5.0.
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
    return defaultValue;
}

template <class T>
void Write(std::string_view key, T value) {
    Engine& engine = Engine::current();
    engine.prefs().Set(key, PrefValue(value));
    // Traced after the store took the value, so a Set that throws leaves no event.
    if (engine.trace().enabled()) engine.trace().Emit("pref", {{"key", key}, {"value", value}});
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Read<std::int32_t>(key, defaultValue);
}

double PlayerPrefs::GetFloat(std::string_view key, double defaultValue) {
    return Read<double>(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Engine::current().prefs().HasKey(key);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Write<std::int32_t>(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, double value) {
    Write<double>(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Write<std::string>(key, std::string(value));
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Engine& engine = Engine::current();
    engine.prefs().DeleteKey(key);
    // A null value marks the deletion; it is traced even when the key was absent.
    if (engine.trace().enabled()) engine.trace().Emit("pref", {{"key", key}, {"value", nullptr}});
}

}  // namespace hl
