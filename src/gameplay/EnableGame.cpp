// Activation at creation.
#include "gameplay/EnableGame.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

void EnableGame::Awake() {
    // The target is a separate reference, so this component's own object must be the one that gets
    // created active; an unset target only logs a warning.
    if (GameObject* target = gamePrefab.get())
        target->SetActive(true);
    else
        Engine::current().trace().Warning("EnableGame on " + gameObject().path() +
                                          ": gamePrefab is not set");
}

HL_REFLECT(EnableGame, Component) {
    HL_FIELDS(gamePrefab);
}

}  // namespace hl
