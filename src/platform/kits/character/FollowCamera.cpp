// Follow camera placement: the orbit, then the pull-in on a collider, then the floor.
#include "platform/kits/character/FollowCamera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace hl {
namespace {

// Only the heading of the target counts, so the camera does not tumble when the body leans.
[[nodiscard]] double HeadingOf(const Transform& followed, double horizontal) {
    return followed.eulerAngles().y + horizontal;
}

[[nodiscard]] Vector3 FocusOf(const Transform& followed, double heading, const Vector3& offset) {
    return followed.position() + Quaternion::Euler(0, heading, 0) * offset;
}

}  // namespace

void FollowCamera::LateUpdate() {
    Reposition();
}

Vector3 FollowCamera::focus() const {
    const Transform* followed = target.get();
    if (!followed) return transform().position();
    return FocusOf(*followed, HeadingOf(*followed, horizontalAngle), focusOffset);
}

void FollowCamera::Reposition() {
    const Transform* followed = target.get();
    if (!followed) return;
    const double heading = HeadingOf(*followed, horizontalAngle);
    const Quaternion view = Quaternion::Euler(verticalAngle, heading, 0);
    const Vector3 looked = FocusOf(*followed, heading, focusOffset);
    const Vector3 back = view * Vector3::back;
    double reach = std::max(0.0, distance);
    // The nearest collider behind the focus that is not the followed character's own pulls the
    // camera in.
    RaycastHit hit;
    if (collisionMask != 0 && reach > 0 &&
        PhysicsWorld::Of(Engine::current())
            .RaycastPast(looked, back, reach, collisionMask, followed->gameObject(), hit))
        reach = std::max(0.0, hit.distance - std::max(0.0, collisionPadding));
    Vector3 placed = looked + back * reach;
    const double floor = followed->position().y + groundClearance;
    if (placed.y >= floor) {
        transform().SetPositionAndRotation(placed, view);
        return;
    }
    // Lifted off the ground it no longer sits on the orbit: it turns to keep the focus in view.
    placed.y = floor;
    const Vector3 toFocus = looked - placed;
    transform().SetPositionAndRotation(
        placed, toFocus.sqrMagnitude() > 1e-12 ? Quaternion::LookRotation(toFocus) : view);
}

HL_REFLECT(FollowCamera, Component) {
    HL_FIELDS(target, distance, horizontalAngle, verticalAngle, focusOffset, groundClearance,
              collisionMask, collisionPadding);
}

}  // namespace hl
