// Device calls as trace events, answered from the engine's DeviceServices.
#include "platform/device/Device.h"

#include "platform/core/Engine.h"
#include "platform/device/DeviceServices.h"

namespace hl {

namespace {

// The caller has already built the JSON when this runs, so with tracing off only the emit is
// skipped, not the cost of building the data.
void Record(Engine& engine, nlohmann::json data) {
    Trace& trace = engine.trace();
    if (trace.enabled()) trace.Emit("device", std::move(data));
}

}  // namespace

void Device::Vibrate() {
    Record(Engine::current(), {{"op", "vibrate"}});
}

InternetReachability Device::internetReachability() {
    Engine& engine = Engine::current();
    const InternetReachability value = DeviceServices::Of(engine).settings.internetReachable
                                           ? InternetReachability::Reachable
                                           : InternetReachability::NotReachable;
    // The null pointer carries no value. Only its type matters, picking the description of this
    // enum so that the event holds a name from NameOf rather than a bare number.
    Record(engine, {{"op", "internetReachability"},
                    {"value", DescribeEnum(static_cast<InternetReachability*>(nullptr))
                                  .NameOf(static_cast<std::int64_t>(value))}});
    return value;
}

// It goes through internetReachability, so each call also leaves an event under that op.
bool Device::HasInternetAccess() {
    return internetReachability() != InternetReachability::NotReachable;
}

void Device::SetSleepTimeout(SleepTimeout timeout) {
    Engine& engine = Engine::current();
    DeviceServices::Of(engine).SetSleepTimeout(timeout);
    Record(engine, {{"op", "sleepTimeout"},
                    {"value", DescribeEnum(static_cast<SleepTimeout*>(nullptr))
                                  .NameOf(static_cast<std::int64_t>(timeout))}});
}

// Unlike the setter this leaves no event. It reads SystemSetting until the game sets something
// else.
SleepTimeout Device::sleepTimeout() {
    return DeviceServices::Of(Engine::current()).sleepTimeout();
}

std::string Device::PackageIdentifier() {
    Engine& engine = Engine::current();
    std::string value = DeviceServices::Of(engine).settings.packageIdentifier;
    Record(engine, {{"op", "packageIdentifier"}, {"value", value}});
    return value;
}

// Only a flag is set, so control returns to the caller and the current frame carries on.
// DeviceServices has no call that clears the flag.
void Device::Quit() {
    Engine& engine = Engine::current();
    DeviceServices::Of(engine).RequestQuit();
    Record(engine, {{"op", "quit"}});
}

bool Device::quitRequested() {
    return DeviceServices::Of(Engine::current()).quitRequested();
}

bool Device::OpenURL(std::string_view address) {
    // No Record here, because Open emits its own openURL event with the outcome and, on refusal,
    // the reason. Recording here as well would list the call twice.
    return DeviceServices::Of(Engine::current()).Open(address);
}

}  // namespace hl
