// Fades a shared material's colour (and its emission colour) through a list of colours, moving on
// to the next colour each time its own progress value passes 0.9.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/math/Color.h"

namespace hl {

class ColorLerp final : public Component {
    HL_COMPONENT(ColorLerp)

    AssetRef<Material> material;
    double lerpTime = 0;
    std::vector<Color> color;
    int colorIndex = 0;
    double time = 0;

    void Start() override;  // reports a missing material or a colour index off the list
    void Update() override;
};

}  // namespace hl
