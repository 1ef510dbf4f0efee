// Camera settings.
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace hl {

// Guards changes to the viewport and field of view, and keeps the camera in the engine's list of
// live cameras from OnEnable to OnDisable, with slot_ tying the two calls together.
void Camera::SetRect(Rect viewport) {
    // Compared before rect is overwritten; setting the same rectangle again traces nothing.
    const bool changed = viewport.x != rect.x || viewport.y != rect.y ||
                         viewport.width != rect.width || viewport.height != rect.height;
    rect = viewport;
    Trace& trace = Engine::current().trace();
    if (changed && trace.enabled())
        trace.Emit("camera", {{"path", gameObject().path()},
                              {"rect", {viewport.x, viewport.y, viewport.width, viewport.height}}});
}

void Camera::SetFieldOfView(double degrees) {
    // std::clamp would let a NaN through, since every comparison with it is false; the old value
    // stays.
    if (std::isnan(degrees)) {
        Engine::current().trace().Warning("Camera " + gameObject().path() +
                                          ": a field of view that is not a number is ignored");
        return;
    }
    fieldOfView = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

void Camera::OnEnable() {
    RenderWorld::Of(Engine::current()).cameras.Add(*this, slot_);
}

void Camera::OnDisable() {
    RenderWorld::Of(Engine::current()).cameras.Remove(slot_);
}

HL_REFLECT(Camera, Component) {
    HL_FIELDS(rect, fieldOfView, depth, clearFlags, backgroundColor, nearClipPlane, farClipPlane);
}

}  // namespace hl
