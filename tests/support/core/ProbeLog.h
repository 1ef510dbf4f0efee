// The shared record that test components write their callbacks into, as "<object>.<callback>".
// While a log lives, every probe created picks it up, so even the Awake inside AddComponent lands.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

class ProbeLog {
public:
    ProbeLog();
    ~ProbeLog();
    ProbeLog(const ProbeLog&) = delete;
    ProbeLog& operator=(const ProbeLog&) = delete;

    // The log probes created now write into; null when there is none.
    [[nodiscard]] static ProbeLog* Current();

    void Add(std::string entry) { entries_.push_back(std::move(entry)); }
    void Clear() { entries_.clear(); }

    [[nodiscard]] const std::vector<std::string>& entries() const { return entries_; }
    // The entries whose callback (the part after the last '.') is one of `callbacks`.
    [[nodiscard]] std::vector<std::string> Only(
        std::initializer_list<std::string_view> callbacks) const;
    // The entries of one object.
    [[nodiscard]] std::vector<std::string> Of(std::string_view object) const;
    [[nodiscard]] int Count(std::string_view entry) const;
    // Position of the first such entry; npos when absent.
    [[nodiscard]] std::size_t IndexOf(std::string_view entry) const;
    [[nodiscard]] bool Has(std::string_view entry) const { return IndexOf(entry) != npos; }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    std::vector<std::string> entries_;
    ProbeLog* previous_;
};

}  // namespace hl
