// Progression and ad events.
#include "platform/kits/Analytics.h"

#include "platform/core/Engine.h"

namespace hl {

// The null pointer carries only the enum's type to DescribeEnum; the value travels separately as
// an integer, so one outside the enum can still be looked up and yields an empty name.
std::string_view ProgressionStatusName(ProgressionStatus status) {
    return DescribeEnum(static_cast<ProgressionStatus*>(nullptr))
        .NameOf(static_cast<std::int64_t>(status));
}

std::string_view AdActionName(AdAction action) {
    return DescribeEnum(static_cast<AdAction*>(nullptr)).NameOf(static_cast<std::int64_t>(action));
}

std::string_view AdTypeName(AdType type) {
    return DescribeEnum(static_cast<AdType*>(nullptr)).NameOf(static_cast<std::int64_t>(type));
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string name) {
    Trace& trace = Engine::current().trace();
    const std::string_view statusName = ProgressionStatusName(status);
    // The name lookup doubles as the range check. Undefined is a listed value, so it has a name
    // and is sent like the others.
    if (statusName.empty() || name.empty()) {
        // With both faults at once, the warning mentions only the missing name.
        trace.Warning("analytics progression event not sent: " +
                      std::string(name.empty() ? "it has no name" : "its status is unknown"));
        return;
    }
    if (trace.enabled())
        trace.Emit("analytics", {{"status", statusName}, {"name", std::move(name)}});
}

void Analytics::AdEvent(AdAction action, AdType type, std::string network, std::string placement) {
    Trace& trace = Engine::current().trace();
    const std::string_view actionName = AdActionName(action);
    const std::string_view typeName = AdTypeName(type);
    // Only the two enums are checked; an empty network or placement is sent as it is.
    if (actionName.empty() || typeName.empty()) {
        trace.Warning("analytics ad event not sent: its " +
                      std::string(actionName.empty() ? "ad action" : "ad type") + " is unknown");
        return;
    }
    // The action shares the key "status" with progression events; adType, which only ad events
    // carry, tells them apart.
    if (trace.enabled())
        trace.Emit("analytics", {{"status", actionName},
                                 {"adType", typeName},
                                 {"network", std::move(network)},
                                 {"placement", std::move(placement)}});
}

}  // namespace hl
