// The aim routine waits in real time and keeps running after the component has switched itself
// off, so every enemy that entered before the switch-off gets its own camera swing and zoom
// toggle: two at once leave the zoom as it was.
#include "gameplay/AutoAim.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"

namespace hl {

namespace {

void Warn(const Component& owner, const std::string& message) {
    Engine::current().trace().Warning("AutoAim on " + owner.gameObject().path() + ": " + message);
}

}  // namespace

void AutoAim::OnEnable() {
    SetVolumeEnabled(true);
}

void AutoAim::OnDisable() {
    SetVolumeEnabled(false);
}

// With no collider set, enabling and disabling each log a warning and change nothing else.
void AutoAim::SetVolumeEnabled(bool enabled) {
    if (SphereCollider* volume = sphereCollider.get())
        volume->SetEnabled(enabled);
    else
        Warn(*this, "sphereCollider is not set");
}

void AutoAim::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Enemy")) return;
    const Vector3 enemy = other.transform().position();
    if (CharacterMotor* motor = PlayerMotor()) {
        // The motor gets the enemy's position as it was on entry, a point and not the object, so
        // nothing here updates it if the enemy moves on.
        motor->SetBodyTurnTarget(enemy, kTurnSpeed);
        motor->SetAimTarget(enemy);
    } else {
        Warn(*this, "no CharacterMotor on the player to turn and aim");
    }
    // Starts even when no motor was found, so the camera swing and the switch-off do not depend on
    // the turn.
    StartCoroutine(OnAutoAimCall());
}

CharacterMotor* AutoAim::PlayerMotor() const {
    for (const GameObject* at = &gameObject(); at; at = at->parent())
        if (auto* motor = at->GetComponent<CharacterMotor>()) return motor;
    return nullptr;
}

Routine AutoAim::OnAutoAimCall() {
    co_await WaitForSecondsRealtime{kAimDelay};
    // The references are read after the wait, so they reflect the scene as it is then. Each
    // missing one is reported and skips only the steps that need it: without _playerInput the
    // reposition and the switch-off still run.
    PlayerWeaponInput* input = _playerInput.get();
    if (!input) Warn(*this, "_playerInput is not set; no camera swing and no zoom");
    FollowCamera* camera = input ? input->followCamera.get() : nullptr;
    if (input && !camera) Warn(*this, "_playerInput has no follow camera to swing");
    const GameObject* reference = _thirdPersonTransform.get();
    if (!reference) Warn(*this, "_thirdPersonTransform is not set; the camera keeps its angles");
    if (camera && reference) {
        const Vector3 angles = reference->transform().localEulerAngles();
        // Yaw comes from y and pitch from x, so local angles of (10, 90, 0) give horizontalAngle
        // 90 and verticalAngle 10; z is not used.
        camera->horizontalAngle = angles.y;
        camera->verticalAngle = angles.x;
    }
    if (FollowCamera* follow = _followCamera.get())
        follow->Reposition();
    else
        Warn(*this, "_followCamera is not set");
    if (input) input->SetAiming(!input->isAiming());
    // Disabling the target runs its OnDisable, which turns its detection volume off as well.
    if (AutoAim* target = _autoAim.get())
        target->SetEnabled(false);
    else
        Warn(*this, "_autoAim is not set; the auto-aim stays on");
}

HL_REFLECT(AutoAim, Component) {
    HL_FIELDS(_followCamera, _playerInput, _autoAim, _thirdPersonTransform, sphereCollider);
}

}  // namespace hl
