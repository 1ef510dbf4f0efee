// The material cycle runs in real time, so it keeps going while the game is paused.
#include "gameplay/MaterialChanger.h"

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace hl {

void MaterialChanger::Start() {
    StartCoroutine(OnChangeMaterialCall());
}

Routine MaterialChanger::OnChangeMaterialCall() {
    for (;;) {
        co_await WaitForSecondsRealtime{delay};
        // A negative index (from the scene) counts as past the end: the cycle restarts at 0.
        if (materialIndex >= 0 && materialIndex < static_cast<int>(material.size())) {
            Renderer* renderer = meshRenderer.get();
            if (!renderer) {
                Engine::current().trace().Warning("MaterialChanger: meshRenderer is not set");
                continue;
            }
            renderer->SetMaterial(material[static_cast<std::size_t>(materialIndex)]);
            ++materialIndex;
        } else {
            materialIndex = 0;
        }
    }
}

HL_REFLECT(MaterialChanger, Component) {
    HL_FIELDS(meshRenderer, material, delay, materialIndex);
}

}  // namespace hl
