// One-shot auto-aim on the player: the first enemy that enters the sphere around the player
// turns the body toward it and takes the aim, and a quarter second of real time later the
// camera swings into the aiming view and the component switches itself off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class CharacterMotor;
class FollowCamera;
class PlayerWeaponInput;
class SphereCollider;

class AutoAim final : public Component {
    HL_COMPONENT(AutoAim)

    static constexpr double kTurnSpeed = 50;
    static constexpr double kAimDelay = 0.25;  // seconds of real time

    // The detection volume follows the component's enable switch.
    void OnEnable() override;
    void OnDisable() override;
    // A body tagged "Enemy" turns the player toward it, takes the aim and starts OnAutoAimCall.
    void OnTriggerEnter(Collider& other) override;

    Ref<FollowCamera> _followCamera;
    Ref<PlayerWeaponInput> _playerInput;
    Ref<AutoAim> _autoAim;
    Ref<GameObject> _thirdPersonTransform;
    Ref<SphereCollider> sphereCollider;

private:
    void SetVolumeEnabled(bool enabled);
    // The kit's motor of the player this component sits on: on its own object, or on the nearest
    // one above it when the volume has an object of its own under the player.
    [[nodiscard]] CharacterMotor* PlayerMotor() const;
    // Each entering enemy starts its own; each one toggles the aiming zoom once.
    Routine OnAutoAimCall();
};

}  // namespace hl
