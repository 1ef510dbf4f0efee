// The fly-in moves on physics steps, so it halts while the game is paused (no steps run at time
// scale 0); the heading is set on real time and still runs after the component has switched its
// own stepping off.
#include "story/CameraStartPositionHandler.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/math/Vector3.h"
#include "platform/time/Time.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {

namespace {

// Each step covers fixedDeltaTime * 1.5 of what is left. With a 0.02 s step that is 3%: from 10
// units away the first step leaves 9.7, and 99 steps, about 2 s, bring it under 0.5.
constexpr double kGlideRate = 1.5;      // share of the remaining way per second of steps
constexpr double kHeadingDelay = 0.25;  // seconds of real time

void Warn(const Component& owner, const std::string& message) {
    Engine::current().trace().Warning("CameraStartPositionHandler on " + owner.gameObject().path() +
                                      ": " + message);
}

// Start switches the canvas off and Arrive switches it back on. A missing manager or canvas is
// reported and does not stop the fly-in.
void SetTouchControls(const Component& owner, bool active) {
    auto* switcher = VehicleSwitchingManager::instance.get();
    if (!switcher) {
        Warn(owner, "no VehicleSwitchingManager in the scene; the touch controls stay as they are");
        return;
    }
    if (GameObject* canvas = switcher->tpsCanvas.get())
        canvas->SetActive(active);
    else
        Warn(owner, "the VehicleSwitchingManager has no tpsCanvas");
}

}  // namespace

void CameraStartPositionHandler::Awake() {
    instance.Register(*this);
}

void CameraStartPositionHandler::Start() {
    if (const Transform* start = startpointPos.get())
        transform().SetPosition(start->position());
    else
        Warn(*this, "startpointPos is not set; the fly-in starts where the camera stands");
    // A missing target is reported once here rather than on every step.
    if (!target) Warn(*this, "target is not set; the camera keeps its heading during the fly-in");
    SetTouchControls(*this, false);
}

// Each physics step either glides a little or hands over. Clearing startPositioning makes the
// steps do nothing.
void CameraStartPositionHandler::FixedUpdate() {
    if (!startPositioning) return;
    const Transform* end = endpointPos.get();
    if (!end) {
        // Without an end point there is nowhere to fly; hand over at once so the mission plays.
        Warn(*this, "endpointPos is not set; the fly-in ends at once");
        Arrive();
        return;
    }
    Transform& own = transform();
    // Measured before the move: a camera exactly 0.5 away glides once more, and the step that
    // brings it inside the limit leaves the hand-over to the next one.
    if (Vector3::Distance(own.position(), end->position()) >= kArrivalDistance) {
        own.LookAt(target.get());
        own.SetPosition(
            Vector3::Lerp(own.position(), end->position(), Time::fixedDeltaTime() * kGlideRate));
        Engine::current().NoteProgress();
        return;
    }
    Arrive();
}

// Stops the fly-in, then gives control to the follow camera and weapon input. Each missing
// reference is reported alone, so the touch controls still come back.
void CameraStartPositionHandler::Arrive() {
    startPositioning = false;
    if (FollowCamera* camera = _followCamera.get())
        camera->SetEnabled(true);
    else
        Warn(*this, "_followCamera is not set");
    if (PlayerWeaponInput* input = _playerInput.get())
        input->SetEnabled(true);
    else
        Warn(*this, "_playerInput is not set");
    SetEnabled(false);
    SetTouchControls(*this, true);
    StartCoroutine(OnSetCameraRotationOnStartCall());
}

// Runs the same turn as Arrive on request, without touching the fly-in or the controls.
void CameraStartPositionHandler::SetCameraRotation() {
    StartCoroutine(OnSetCameraRotationOnStartCall());
}

Routine CameraStartPositionHandler::OnSetCameraRotationOnStartCall() {
    co_await WaitForSecondsRealtime{kHeadingDelay};
    // References are read after the wait, so they reflect the scene as it is then. The camera
    // comes from the input's followCamera, not from _followCamera, which Arrive enabled.
    PlayerWeaponInput* input = _playerInput.get();
    FollowCamera* camera = input ? input->followCamera.get() : nullptr;
    if (!camera) {
        Warn(*this, "no follow camera reachable through _playerInput; heading not set");
        co_return;
    }
    const Transform* body = _thirdPersonTransform.get();
    if (!body) {
        Warn(*this, "_thirdPersonTransform is not set; heading not set");
        co_return;
    }
    // Takes the body's yaw relative to its parent: a local y of 90 gives a horizontal angle of 90
    // and a level view.
    camera->horizontalAngle = body->localEulerAngles().y;
    camera->verticalAngle = 0;
    // Comes last so that it works with both new angles.
    camera->Reposition();
}

HL_REFLECT(CameraStartPositionHandler, Component) {
    HL_FIELDS(target, startpointPos, endpointPos, _thirdPersonTransform, _playerInput,
              _followCamera, startPositioning);
    HL_METHODS(SetCameraRotation);
}

}  // namespace hl
