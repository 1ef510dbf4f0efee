// Scrolls the main texture of one of its renderer's materials along x or y with game time.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class Renderer;

class OffsetMove final : public Component {
    HL_COMPONENT(OffsetMove)

    double scrollSpeed = 0.5;
    bool OffsetX = false;
    bool OffsetY = true;  // used only when OffsetX is off
    int materialno = 0;
    Ref<Renderer> rend;  // the renderer on this object, taken before the first frame

    void Start() override;
    void Update() override;
};

}  // namespace hl
