// Stick and swipe handling.
#include "platform/kits/character/ThirdPersonController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/time/Time.h"

namespace hl {

// Turns the character by the swipe, then walks it by the stick along its new heading. A dead motor
// stops both, and the height of the position is left to others.
void ThirdPersonController::Update() {
    CharacterMotor* motor = GetComponent<CharacterMotor>();
    if (motor && !motor->isAlive()) return;
    const double dt = Time::deltaTime();
    const double maxTurn = maxTurnRate * dt;
    // The swipe is already in degrees for this frame, so only the limit scales with time: 720 over
    // 0.02 s allows 14.4 degrees, and the excess is lost.
    const double turn = std::clamp(Input::GetAxis("Mouse X"), -maxTurn, maxTurn);
    Vector3 stick{std::clamp(Input::GetAxis("Horizontal"), -1.0, 1.0), 0,
                  std::clamp(Input::GetAxis("Vertical"), -1.0, 1.0)};
    // The player's own hand takes over from any turn the game set up (the start pose).
    if (motor && (turn != 0 || stick.sqrMagnitude() > 0)) motor->ClearTargets();
    if (turn != 0) transform().Rotate({0, turn, 0});

    // A full diagonal (1, 1) would walk about 1.41 times too fast; shorter pushes keep their
    // slower pace.
    if (stick.sqrMagnitude() > 1) stick = stick.normalized();
    if (stick.sqrMagnitude() == 0) return;
    Vector3 forward = transform().forward();
    forward.y = 0;
    forward = forward.normalized();
    const Vector3 right{forward.z, 0, -forward.x};
    transform().Translate((right * stick.x + forward * stick.z) * (walkSpeed * dt));
}

HL_REFLECT(ThirdPersonController, Component) {
    HL_FIELDS(walkSpeed, maxTurnRate);
}

}  // namespace hl
