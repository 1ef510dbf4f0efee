// Texture scrolling from the time since the scene loaded, so the offset is the same on every
// frame rate and stops while the game is paused.
#include "gameplay/OffsetMove.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/math/Vector2.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"

namespace hl {

namespace {

// The renderer shows one material, so number 0 is the only one there is.
constexpr int kMaterialCount = 1;

}  // namespace

void OffsetMove::Start() {
    rend = GetComponent<Renderer>();
    if (!rend)
        Engine::current().trace().Warning("OffsetMove: " + gameObject().path() +
                                          " has no Renderer");
    if (materialno < 0 || materialno >= kMaterialCount)
        Engine::current().trace().Warning("OffsetMove: materialno " + std::to_string(materialno) +
                                          " is not a material of the renderer");
}

void OffsetMove::Update() {
    Renderer* renderer = rend.get();
    if (!renderer || materialno < 0 || materialno >= kMaterialCount) return;
    const double t = Time::timeSinceLevelLoad() * scrollSpeed;
    if (OffsetX)
        renderer->SetTextureOffset("_MainTex", Vector2{t, 0});
    else if (OffsetY)
        renderer->SetTextureOffset("_MainTex", Vector2{0, t});
}

HL_REFLECT(OffsetMove, Component) {
    HL_FIELDS(scrollSpeed, OffsetX, OffsetY, materialno);
}

}  // namespace hl
