// Progression events.
#include "platform/kits/Analytics.h"

#include "platform/core/Engine.h"

namespace hl {

std::string_view ProgressionStatusName(ProgressionStatus status) {
    return DescribeEnum(static_cast<ProgressionStatus*>(nullptr))
        .NameOf(static_cast<std::int64_t>(status));
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string name) {
    Trace& trace = Engine::current().trace();
    const std::string_view statusName = ProgressionStatusName(status);
    if (statusName.empty() || name.empty()) {
        trace.Warning("analytics progression event not sent: " +
                      std::string(name.empty() ? "it has no name" : "its status is unknown"));
        return;
    }
    if (trace.enabled())
        trace.Emit("analytics", {{"status", statusName}, {"name", std::move(name)}});
}

}  // namespace hl
