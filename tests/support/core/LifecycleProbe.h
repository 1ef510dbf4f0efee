// A component that logs every lifecycle callback it receives into the current ProbeLog, as
// "<object name>.<callback>", and runs whatever hook a test attached to that callback.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "support/core/ProbeLog.h"

namespace hl {

class LifecycleProbe : public Component {
    HL_COMPONENT(LifecycleProbe)

    using Hook = std::function<void(LifecycleProbe&)>;

    LifecycleProbe();

    // Runs `hook` inside every later call of `callback` ("Awake", "Update", ...), after logging it.
    // Hooks are copied with the component, so an instantiated copy runs them on itself.
    LifecycleProbe& On(std::string callback, Hook hook);

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(std::string_view callback);

    ProbeLog* log_;
    std::map<std::string, Hook, std::less<>> hooks_;
};

}  // namespace hl
