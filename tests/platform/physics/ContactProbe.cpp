// The contact probe's log lines and its reflection table.
#include "platform/physics/ContactProbe.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace hl {

// Each physics callback ends in Record, which writes one line to the ProbeLog that was current
// when the probe was built and then runs the hook if its callback name matches.
ContactProbe::ContactProbe() : log_(ProbeLog::Current()) {}

// A probe holds one hook, so a second call replaces the first.
ContactProbe& ContactProbe::On(std::string callback, Hook hook) {
    hookCallback_ = std::move(callback);
    hook_ = std::move(hook);
    return *this;
}

void ContactProbe::OnCollisionEnter(const Collision& collision) {
    // Stored before Record, so that a hook can already read this collision.
    lastCollision = collision;
    Record("OnCollisionEnter", *collision.collider);
}

void ContactProbe::OnCollisionExit(const Collision& collision) {
    lastCollision = collision;
    Record("OnCollisionExit", *collision.collider);
}

void ContactProbe::Record(std::string_view callback, const Collider& other) {
    if (log_) log_->Add(name() + "." + std::string(callback) + ":" + other.gameObject().name());
    if (hook_ && hookCallback_ == callback) hook_(*this);
}

HL_REFLECT(ContactProbe, Component) {}

}  // namespace hl
