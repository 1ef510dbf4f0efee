// Light intensity clamping.
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace hl {

void Light::SetIntensity(double value) {
    if (std::isnan(value)) {
        Engine::current().trace().Warning("Light " + gameObject().path() +
                                          ": an intensity that is not a number is ignored");
        return;
    }
    intensity_ = std::clamp(value, 0.0, kMaxIntensity);
}

double Light::intensity() const {
    return std::clamp(intensity_, 0.0, kMaxIntensity);
}

HL_REFLECT(Light, Component) {
    HL_FIELDS(color);
    t.Field<&Light::intensity_>("intensity");
}

}  // namespace hl
