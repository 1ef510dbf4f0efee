// The marker package's camera.
#include "platform/kits/HudMarkerPackage.h"

#include "platform/core/Engine.h"

namespace hl {

void HudMarkerPackage::Awake() {
    // HudMarker reads the camera through `instance`, so a package that fails to register stays in
    // the scene but its playerCamera places no icon.
    if (!instance.Register(*this))
        Engine::current().trace().Warning(
            "HudMarkerPackage " + gameObject().path() +
            ": another one is already in the scene; this one is unused");
}

void HudMarkerPackage::ChangePlayerCamera(Camera* camera) {
    playerCamera = camera;
}

HL_REFLECT(HudMarkerPackage, Component) {
    HL_FIELDS(playerCamera);
}

}  // namespace hl
