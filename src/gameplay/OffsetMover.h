// Scrolls its renderer's main texture along x with game time.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class Renderer;

class OffsetMover final : public Component {
    HL_COMPONENT(OffsetMover)

    double scrollSpeed = 0.5;
    Ref<Renderer> rend;  // the renderer on this object, taken before the first frame

    void Start() override;
    void Update() override;
};

}  // namespace hl
