// The hiding runs as a delayed call by name: it waits while the game is paused, and an interval
// of 0 still waits for the next run of delayed calls rather than hiding within the activation.
#include "gameplay/HideGameobject.h"

#include "platform/core/GameObject.h"

namespace hl {

void HideGameobject::OnEnable() {
    Invoke("HidePanel", interval);
}

void HideGameobject::HidePanel() {
    gameObject().SetActive(false);
}

HL_REFLECT(HideGameobject, Component) {
    HL_FIELDS(interval);
    HL_METHODS(HidePanel);
}

}  // namespace hl
