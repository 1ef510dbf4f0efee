// Device calls as trace events.
#include "platform/device/Device.h"

#include "platform/core/Engine.h"

namespace hl {

void Device::Vibrate() {
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("device", {{"op", "vibrate"}});
}

}  // namespace hl
