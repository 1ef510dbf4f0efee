// The call target's methods and its table of methods callable by name.
#include "support/core/CallTarget.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

namespace hl {

CallTarget::CallTarget() : log_(ProbeLog::Current()) {}

void CallTarget::Again() {
    Note("Again");
    Invoke("Again", 0);
}

void CallTarget::Note(const std::string& method) {
    if (log_)
        log_->Add(gameObject().name() + "." + method + "@" + std::to_string(Time::frameCount()));
}

HL_REFLECT(CallTarget, Component) {
    HL_METHODS(Ping, Pong, Again, Echo);
}

}  // namespace hl
