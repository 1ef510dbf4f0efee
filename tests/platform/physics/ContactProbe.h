// A test component that logs the physics callbacks it receives into the current ProbeLog, as
// "<object>.<callback>:<other object>", and runs a hook a test attached to one of them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/physics/Collision.h"
#include "support/core/ProbeLog.h"

namespace hl {

class ContactProbe : public Component {
    HL_COMPONENT(ContactProbe)

    using Hook = std::function<void(ContactProbe&)>;

    ContactProbe();

    // Runs `hook` after logging each later call of `callback` ("OnTriggerEnter", ...).
    ContactProbe& On(std::string callback, Hook hook);

    void OnTriggerEnter(Collider& other) override { Record("OnTriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Record("OnTriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Record("OnTriggerExit", other); }
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

    Collision lastCollision;

private:
    void Record(std::string_view callback, const Collider& other);

    ProbeLog* log_;
    std::string hookCallback_;
    Hook hook_;
};

}  // namespace hl
