// Companion follow. The player is looked up again every frame, so a companion keeps up with a
// player object that is replaced; with no player found it keeps the last one it had.
#include "gameplay/CompanionScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace hl {

void CompanionScript::Update() {
    if (GameObject* found = GameObject::FindWithTag("Player")) {
        target = found;
        rotationTarget = found;
    }
}

void CompanionScript::LateUpdate() {
    if (!target) return;
    Transform& own = transform();
    const Vector3 desired = target->transform().position() + offset;
    const Vector3 next = Vector3::Lerp(own.position(), desired, smoothSpeed);
    // Turned from where it stands, then moved, so the look lags the move by one frame.
    if (rotationTarget) own.LookAt(&rotationTarget->transform());
    own.SetPosition(next);
}

HL_REFLECT(CompanionScript, Component) {
    HL_FIELDS(target, rotationTarget, smoothSpeed, offset);
}

}  // namespace hl
