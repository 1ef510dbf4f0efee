// A component with methods callable by name, each noting "<method>@<frame>" when it runs, for
// checking delayed calls.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace hl {

class CallTarget : public Component {
    HL_COMPONENT(CallTarget)

    void Ping() { Note("Ping"); }
    void Pong() { Note("Pong"); }
    // Calls itself again with no delay, as a per-frame repeating call would.
    void Again();
    void Echo(int value) { Note("Echo" + std::to_string(value)); }

    std::vector<std::string> calls;

private:
    void Note(const std::string& method);
};

}  // namespace hl
