// Light intensity clamping.
#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace hl {

void Light::SetIntensity(double value) {
    // NaN compares false with both bounds, so std::clamp would hand it straight through; it is
    // caught first and the previous intensity stays.
    if (std::isnan(value)) {
        Engine::current().trace().Warning("Light " + gameObject().path() +
                                          ": an intensity that is not a number is ignored");
        return;
    }
    intensity_ = std::clamp(value, 0.0, kMaxIntensity);
}

double Light::intensity() const {
    // Clamped again on reading because the reflected "intensity" field is bound to the member
    // itself, not to SetIntensity: a stored 12 still reads as 8.
    return std::clamp(intensity_, 0.0, kMaxIntensity);
}

void Light::OnEnable() {
    RenderWorld::Of(Engine::current()).lights.Add(*this, slot_);
}

void Light::OnDisable() {
    RenderWorld::Of(Engine::current()).lights.Remove(slot_);
}

HL_REFLECT(Light, Component) {
    HL_FIELDS(lightType, color, range, spotAngle);
    t.Field<&Light::intensity_>("intensity");
}

}  // namespace hl
