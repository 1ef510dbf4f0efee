// A component with methods callable by name, each noting "<object>.<method>@<frame>" in the current
// ProbeLog when it runs, for checking delayed calls.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "support/core/ProbeLog.h"

namespace hl {

class CallTarget : public Component {
    HL_COMPONENT(CallTarget)

    void Ping() { Note("Ping"); }
    void Pong() { Note("Pong"); }
    // Calls itself again with no delay, as a per-frame repeating call would.
    void Again();
    void Echo(int value) { Note("Echo" + std::to_string(value)); }

    CallTarget();

private:
    void Note(const std::string& method);

    ProbeLog* log_;
};

}  // namespace hl
