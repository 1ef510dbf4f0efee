// Marker visibility, kept in the icon's own active flag so the scene's setting is the start state.
#include "platform/kits/HudMarker.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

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

HL_REFLECT(HudMarker, Component) {
    HL_FIELDS(target, icon);
    HL_METHODS(SetVisible);
}

}  // namespace hl
