// Filtering and lookups over a probe log; logs nest, the newest one being current.
#include "support/core/ProbeLog.h"

#include <algorithm>

namespace hl {
namespace {
// The newest living log. The older ones hang behind it through previous_, so nested logs form a
// stack without a container.
ProbeLog* currentLog = nullptr;
}  // namespace

ProbeLog::ProbeLog() : previous_(currentLog) {
    currentLog = this;
}

// Puts back the log that was current when this one was made. Nested logs have to end in reverse
// order of creation, or this would bring back a log that is already gone.
ProbeLog::~ProbeLog() {
    currentLog = previous_;
}

ProbeLog* ProbeLog::Current() {
    return currentLog;
}

std::vector<std::string> ProbeLog::Only(std::initializer_list<std::string_view> callbacks) const {
    std::vector<std::string> out;
    for (const std::string& e : entries_) {
        // Splitting at the last dot lets object names contain dots: "A.B.Awake" gives the callback
        // "Awake".
        const std::size_t dot = e.rfind('.');
        const std::string_view callback =
            dot == std::string::npos ? std::string_view(e) : std::string_view(e).substr(dot + 1);
        if (std::find(callbacks.begin(), callbacks.end(), callback) != callbacks.end())
            out.push_back(e);
    }
    return out;
}

std::vector<std::string> ProbeLog::Of(std::string_view object) const {
    std::vector<std::string> out;
    for (const std::string& e : entries_) {
        const std::size_t dot = e.rfind('.');
        // The whole part before the last dot must match, so "Bike" does not pick up "Bike2.Awake",
        // and an entry without a dot belongs to no object.
        if (dot != std::string::npos && std::string_view(e).substr(0, dot) == object)
            out.push_back(e);
    }
    return out;
}

int ProbeLog::Count(std::string_view entry) const {
    return static_cast<int>(std::count(entries_.begin(), entries_.end(), entry));
}

std::size_t ProbeLog::IndexOf(std::string_view entry) const {
    const auto it = std::find(entries_.begin(), entries_.end(), entry);
    return it == entries_.end() ? npos : static_cast<std::size_t>(it - entries_.begin());
}

}  // namespace hl
