// Camera settings.
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace hl {

void Camera::SetFieldOfView(double degrees) {
    if (std::isnan(degrees)) {
        Engine::current().trace().Warning("Camera " + gameObject().path() +
                                          ": a field of view that is not a number is ignored");
        return;
    }
    fieldOfView = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

HL_REFLECT(Camera, Component) {
    HL_FIELDS(rect, fieldOfView);
}

}  // namespace hl
