// Canvas scaling and its place in the render data.
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace hl {

double Canvas::ScaleFactor(double screenWidth, double screenHeight) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blended in log space, so a window twice as wide and half as high keeps the scale at 1.
    const double w = std::log2(std::max(screenWidth, 1.0) / referenceResolution.x);
    const double h = std::log2(std::max(screenHeight, 1.0) / referenceResolution.y);
    const double match = std::clamp(matchWidthOrHeight, 0.0, 1.0);
    return std::exp2(w + (h - w) * match);
}

bool Canvas::Shows() const {
    const Camera* camera = worldCamera.get();
    return isActiveAndEnabled() && (!camera || camera->isActiveAndEnabled());
}

void Canvas::OnEnable() {
    RenderWorld::Of(Engine::current()).canvases.Add(*this, slot_);
}

void Canvas::OnDisable() {
    RenderWorld::Of(Engine::current()).canvases.Remove(slot_);
}

HL_REFLECT(Canvas, Component) {
    HL_FIELDS(renderMode, referenceResolution, matchWidthOrHeight, sortingOrder, worldUnitsPerPixel,
              overrideSorting, worldCamera);
}

}  // namespace hl
