// The persistent key-value store that holds the player's profile: int, float and string values
// by exact, case-sensitive key. A change is seen by every read at once; Commit makes all changes
// made since the last one durable together, and the engine commits at the end of every frame.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hl {

using PrefValue = std::variant<std::int32_t, double, std::string>;  // int, float, string values

class PrefStoreError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PrefStore {
public:
    virtual ~PrefStore() = default;

    [[nodiscard]] virtual std::optional<PrefValue> Get(std::string_view key) const = 0;
    // Read back at once, durable at the next Commit.
    virtual void Set(std::string_view key, const PrefValue& value) = 0;
    [[nodiscard]] virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Sorted by key.
    [[nodiscard]] virtual std::vector<std::pair<std::string, PrefValue>> All() const = 0;
    // Makes every change since the last Commit durable, all of them or none: throws
    // PrefStoreError when they cannot be saved, and the reads then show what is saved again.
    virtual void Commit() = 0;
};

}  // namespace hl
