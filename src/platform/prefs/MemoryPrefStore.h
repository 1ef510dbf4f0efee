// A preference store that lives in memory only: the backend for tests, and the read cache of the
// on-disk store.
#pragma once

#include <functional>
#include <map>

#include "platform/prefs/PrefStore.h"

namespace hl {

class MemoryPrefStore final : public PrefStore {
public:
    [[nodiscard]] std::optional<PrefValue> Get(std::string_view key) const override;
    void Set(std::string_view key, const PrefValue& value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    [[nodiscard]] std::vector<std::pair<std::string, PrefValue>> All() const override;
    void Commit() override {}  // nothing outlives the process

private:
    // Byte-wise key order, so All() is sorted the same way whatever the text encoding.
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace hl
