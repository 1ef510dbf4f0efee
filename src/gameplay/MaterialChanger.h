// Cycles a renderer through a list of materials, one step per delay of real time; after the last
// material one empty round passes before the cycle starts again with the first.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Assets.h"

namespace hl {

class Renderer;

class MaterialChanger final : public Component {
    HL_COMPONENT(MaterialChanger)

    Ref<Renderer> meshRenderer;
    std::vector<AssetRef<Material>> material;
    double delay = 0;
    int materialIndex = 0;

    void Start() override;

private:
    Routine OnChangeMaterialCall();
};

}  // namespace hl
