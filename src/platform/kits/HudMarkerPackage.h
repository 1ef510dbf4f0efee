// The HUD marker package: one per scene, it projects the screen markers of marked objects
// through the camera that currently shows the player; vehicle switching tells it which one.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/render/Camera.h"

namespace hl {

class HudMarkerPackage final : public Component {
    HL_COMPONENT(HudMarkerPackage)

    static inline Singleton<HudMarkerPackage> instance;

    // A null camera is taken as given: the markers then have nothing to project through.
    void ChangePlayerCamera(Camera* camera);

    Ref<Camera> playerCamera;

    void Awake() override;
};

}  // namespace hl
