// In-memory preference values in one sorted map.
#include "platform/prefs/MemoryPrefStore.h"

namespace hl {

// Reads hand out copies of what the sorted map holds, so a later write or delete leaves a value
// already returned unchanged.
std::optional<PrefValue> MemoryPrefStore::Get(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void MemoryPrefStore::Set(std::string_view key, const PrefValue& value) {
    // The map's transparent comparator lets find take the string_view as it is; a std::string is
    // built only when the key is new.
    const auto found = values_.find(key);
    if (found != values_.end()) {
        found->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

bool MemoryPrefStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void MemoryPrefStore::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
}

void MemoryPrefStore::DeleteAll() {
    values_.clear();
}

std::vector<std::pair<std::string, PrefValue>> MemoryPrefStore::All() const {
    return {values_.begin(), values_.end()};
}

}  // namespace hl
