// Marker visibility, kept in the icon's own active flag so the scene's setting is the start state;
// the icon's anchors follow the target as screen fractions, so the icon stands on the target
// whatever the canvas's size. The camera's aspect is taken from the icon's canvas's reference
// resolution.
#include "platform/kits/HudMarker.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/kits/HudMarkerPackage.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace hl {
namespace {

Vector2 ReferenceResolutionOf(const GameObject& icon) {
    for (const GameObject* o = &icon; o; o = o->parent())
        if (const Canvas* canvas = o->GetComponent<Canvas>()) return canvas->referenceResolution;
    return {1920, 1080};
}

}  // namespace

void HudMarker::SetVisible(bool visible) {
    GameObject* object = icon.get();
    if (!object) {
        Engine::current().trace().Warning("HudMarker " + gameObject().path() +
                                          " has no icon to show or hide");
        return;
    }
    object->SetActive(visible);
}

bool HudMarker::visible() const {
    const GameObject* object = icon.get();
    return object && object->activeSelf();
}

void HudMarker::LateUpdate() {
    GameObject* shown = icon.get();
    if (!shown || !shown->activeInHierarchy()) return;
    auto* rect = shown->GetComponent<RectTransform>();
    const HudMarkerPackage* package = HudMarkerPackage::instance.get();
    const Camera* camera = package ? package->playerCamera.get() : nullptr;
    if (!rect || !camera) return;
    const GameObject* marked = target.get() ? target.get() : &gameObject();
    const Vector2 size = ReferenceResolutionOf(*shown);
    const CameraView view = CameraView::Of(*camera, size.x, size.y);
    const Vector3 p = view.WorldToScreenPoint(marked->transform().position() + offset);
    Vector2 at{p.x / size.x, p.y / size.y};
    // Behind the camera the projection comes out mirrored through the centre.
    if (p.z <= 0) at = {1 - at.x, 0};
    at = {std::clamp(at.x, 0.0, 1.0), std::clamp(at.y, 0.0, 1.0)};
    rect->anchorMin = at;
    rect->anchorMax = at;
    rect->anchoredPosition = {0, 0};
}

HL_REFLECT(HudMarker, Component) {
    HL_FIELDS(target, icon, offset);
    HL_METHODS(SetVisible);
}

}  // namespace hl
