// Opens a mission with a camera fly-in: the object starts at a start point and glides toward an
// end point on physics steps while looking at a target, then hands over to the character kit's
// follow camera and the on-foot controls and turns that camera to where the player faces.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace hl {

class FollowCamera;
class PlayerWeaponInput;
class Transform;

class CameraStartPositionHandler final : public Component {
    HL_COMPONENT(CameraStartPositionHandler)

    static inline Singleton<CameraStartPositionHandler> instance;

    // Turns the follow camera to the player's heading 0.25 s of real time from now.
    void SetCameraRotation();

    // The fly-in ends this close to the end point; it never reaches the point itself.
    static constexpr double kArrivalDistance = 0.5;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    Ref<Transform> target;
    Ref<Transform> startpointPos;
    Ref<Transform> endpointPos;
    Ref<Transform> _thirdPersonTransform;
    Ref<PlayerWeaponInput> _playerInput;
    Ref<FollowCamera> _followCamera;
    bool startPositioning = true;

private:
    void Arrive();
    Routine OnSetCameraRotationOnStartCall();
};

}  // namespace hl
