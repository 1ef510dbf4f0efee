// Texture scrolling along x from the time since the scene loaded.
#include "gameplay/OffsetMover.h"

#include "platform/core/Engine.h"
#include "platform/math/Vector2.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"

namespace hl {

void OffsetMover::Start() {
    rend = GetComponent<Renderer>();
    // Reported once here; Update then skips a missing renderer silently instead of warning every
    // frame.
    if (!rend)
        Engine::current().trace().Warning("OffsetMover: " + gameObject().path() +
                                          " has no Renderer");
}

void OffsetMover::Update() {
    // The offset is computed from the total time, not added up per frame: 3 seconds at 0.5 give x
    // = 1.5. Writing it also resets y to 0.
    if (Renderer* renderer = rend.get())
        renderer->SetTextureOffset("_MainTex",
                                   Vector2{Time::timeSinceLevelLoad() * scrollSpeed, 0});
}

HL_REFLECT(OffsetMover, Component) {
    HL_FIELDS(scrollSpeed);
}

}  // namespace hl
