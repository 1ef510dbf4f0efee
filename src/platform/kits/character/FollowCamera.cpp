// Follow camera placement: the orbit, then the pull-in on a collider, then the floor.
#include "platform/kits/character/FollowCamera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace hl {
namespace {

// Whether a collider belongs to the followed character (its object or anything under it).
[[nodiscard]] bool PartOf(const Collider& collider, const GameObject& character) {
    for (const GameObject* at = &collider.gameObject(); at; at = at->parent())
        if (at == &character) return true;
    return false;
}

[[nodiscard]] Quaternion ViewOf(const Transform& followed, double horizontal, double vertical) {
    // Only the heading of the target counts, so the camera does not tumble when the body leans.
    return Quaternion::Euler(vertical, followed.eulerAngles().y + horizontal, 0);
}

}  // namespace

void FollowCamera::LateUpdate() {
    Reposition();
}

Vector3 FollowCamera::focus() const {
    const Transform* followed = target.get();
    if (!followed) return transform().position();
    const Quaternion heading = Quaternion::Euler(0, followed->eulerAngles().y + horizontalAngle, 0);
    return followed->position() + heading * focusOffset;
}

void FollowCamera::Reposition() {
    const Transform* followed = target.get();
    if (!followed) return;
    const Quaternion view = ViewOf(*followed, horizontalAngle, verticalAngle);
    const Vector3 looked = focus();
    const Vector3 back = view * Vector3::back;
    double reach = std::max(0.0, distance);
    if (collisionMask != 0 && reach > 0) {
        for (const RaycastHit& hit : Physics::RaycastAll(looked, back, reach, collisionMask)) {
            const Collider* c = hit.collider.get();
            if (!c || PartOf(*c, followed->gameObject())) continue;
            reach = std::max(0.0, hit.distance - std::max(0.0, collisionPadding));
            break;
        }
    }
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
