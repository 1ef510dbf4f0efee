// Logging and hooks of the lifecycle probe.
#include "support/core/LifecycleProbe.h"

#include "platform/core/GameObject.h"

namespace hl {

LifecycleProbe::LifecycleProbe() : log_(ProbeLog::Current()) {}

LifecycleProbe& LifecycleProbe::On(std::string callback, Hook hook) {
    hooks_[std::move(callback)] = std::move(hook);
    return *this;
}

void LifecycleProbe::Record(std::string_view callback) {
    if (log_) log_->Add(gameObject().name() + "." + std::string(callback));
    // A copy, so a hook may replace itself without destroying the function it runs in.
    if (auto it = hooks_.find(callback); it != hooks_.end() && it->second) {
        const Hook hook = it->second;
        hook(*this);
    }
}

HL_REFLECT(LifecycleProbe, Component) {}

}  // namespace hl
