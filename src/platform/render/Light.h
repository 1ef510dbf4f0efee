// A light: colour and intensity (0 to 8), switched with its enable flag. Headless it lights
// nothing; police lights and muzzle flashes set it, and tests read it back.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace hl {

class Light final : public Component {
    HL_COMPONENT(Light)

    static constexpr double kMaxIntensity = 8;

    void SetColor(Color value) { color = value; }
    // Clamped to 0…kMaxIntensity; a non-number is ignored.
    void SetIntensity(double value);
    [[nodiscard]] double intensity() const;

    Color color = Color::white;

private:
    double intensity_ = 1;
};

}  // namespace hl
