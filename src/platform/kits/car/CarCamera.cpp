// The chase camera: heading and height ease exponentially toward the car's, so the result does
// not depend on the frame rate; the first frame on a new car jumps straight to its place.
#include "platform/kits/car/CarCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// The share of the remaining gap closed in dt at `rate` per second; a rate of 0 or less does
// not ease at all.
[[nodiscard]] double Ease(double rate, double dt) {
    if (!(rate > 0) || !(dt > 0)) return rate > 0 ? 0 : 1;
    return 1 - std::exp(-rate * dt);
}

// The car's heading about world up, from its forward laid flat.
[[nodiscard]] double HeadingOf(const Transform& car) {
    const Vector3 f = car.forward();
    if (f.x * f.x + f.z * f.z < 1e-12) return car.eulerAngles().y;
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

}  // namespace

void CarCamera::SetTarget(GameObject* car) {
    target = car ? &car->transform() : nullptr;
    followed_ = nullptr;
}

void CarCamera::LateUpdate() {
    const Transform* car = target.get();
    if (!car) {
        followed_ = nullptr;
        return;
    }
    const double dt = Time::deltaTime();
    const Vector3 carPosition = car->position();
    const double carHeading = HeadingOf(*car);
    Transform& self = transform();
    const bool snap = followed_ != car;
    if (snap) {
        followed_ = car;
        heading_ = carHeading;
        height_ = carPosition.y + height;
    } else {
        heading_ = Mathf::LerpAngle(heading_, carHeading, Ease(rotationDamping, dt));
        height_ = Mathf::Lerp(height_, carPosition.y + height, Ease(heightDamping, dt));
    }
    const Vector3 behind = Quaternion::AngleAxis(heading_, Vector3::up) * Vector3::back;
    Vector3 place = carPosition + behind * distance;
    place.y = height_;
    const Vector3 position =
        snap ? place : Vector3::Lerp(self.position(), place, Ease(positionDamping, dt));
    self.SetPosition(position);
    self.LookAt(carPosition + Vector3::up * lookAtHeight);
}

HL_REFLECT(CarCamera, Component) {
    HL_FIELDS(target, distance, height, lookAtHeight, positionDamping, rotationDamping,
              heightDamping);
    HL_METHODS(SetTarget);
}

}  // namespace hl
