// The call target's methods and its table of methods callable by name.
#include "support/core/CallTarget.h"

#include "platform/time/Time.h"

namespace hl {

void CallTarget::Again() {
    Note("Again");
    Invoke("Again", 0);
}

void CallTarget::Note(const std::string& method) {
    calls.push_back(method + "@" + std::to_string(Time::frameCount()));
}

HL_REFLECT(CallTarget, Component) { HL_METHODS(Ping, Pong, Again, Echo); }

}  // namespace hl
