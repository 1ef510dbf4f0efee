// The delayed switch runs as a delayed call by name, so pausing the game holds it back and a
// second activation within the delay adds a second call instead of restarting the first.
#include "gameplay/EnableObjectDelayed.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

namespace {

void Switch(const Component& owner, const Ref<GameObject>& object, bool active, const char* field) {
    if (GameObject* target = object.get())
        target->SetActive(active);
    else
        Engine::current().trace().Warning("EnableObjectDelayed on " + owner.gameObject().path() +
                                          ": " + field + " is not set");
}

}  // namespace

void EnableObjectDelayed::OnEnable() {
    Invoke("EnableGameobjectCall", delay);
}

void EnableObjectDelayed::EnableGameobjectCall() {
    Switch(*this, objectToEnable, true, "objectToEnable");
    if (isDisableObject) Switch(*this, objectToDisable, false, "objectToDisable");
}

HL_REFLECT(EnableObjectDelayed, Component) {
    HL_FIELDS(objectToEnable, delay, isDisableObject, objectToDisable);
    HL_METHODS(EnableGameobjectCall);
}

}  // namespace hl
