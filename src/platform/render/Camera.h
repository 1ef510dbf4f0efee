// A camera: where on the screen it draws (a viewport in screen fractions) and how wide it sees.
// Headless nothing is drawn; the values are what split screens, zooms and HUD markers read.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Rect.h"

namespace hl {

class Camera final : public Component {
    HL_COMPONENT(Camera)

    static constexpr double kMinFieldOfView = 1e-5;
    static constexpr double kMaxFieldOfView = 179;

    // A change is traced ("camera", with the rectangle), so split screens can be followed.
    void SetRect(Rect viewport);
    // Degrees, vertical; clamped to kMinFieldOfView…kMaxFieldOfView, a non-number is ignored.
    void SetFieldOfView(double degrees);

    Rect rect{0, 0, 1, 1};
    double fieldOfView = 60;
};

}  // namespace hl
