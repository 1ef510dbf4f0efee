// The mirror checks each frame it is live; it only ever writes the target's flag when the two
// differ, so the trace sees one activation change per change of the source.
#include "gameplay/ActiveMirror.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

void ActiveMirror::Mirror() {
    GameObject* from = source.get();
    GameObject* to = target.get();
    if (!from || !to) {
        if (!warned_)
            Engine::current().trace().Warning("ActiveMirror on " + gameObject().path() + ": " +
                                              (from ? "target" : "source") + " is not set");
        warned_ = true;
        return;
    }
    const bool active = from->activeSelf() != inverse;
    if (to->activeSelf() != active) to->SetActive(active);
}

void ActiveMirror::OnEnable() {
    Mirror();
}

void ActiveMirror::LateUpdate() {
    Mirror();
}

HL_REFLECT(ActiveMirror, Component) {
    HL_FIELDS(source, target, inverse);
    HL_METHODS(Mirror);
}

}  // namespace hl
