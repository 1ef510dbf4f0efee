// A light: its kind, colour, intensity (0 to 8) and reach, switched with its enable flag. Police
// lights and muzzle flashes set it; the renderer lights the world with the live ones.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/render/RenderWorld.h"

namespace hl {

// A directional light shines along its object's +z from everywhere; a point light from its
// object in all directions up to `range`; a spot light along +z within `spotAngle` degrees.
enum class LightType { directional, point, spot };
HL_ENUM(LightType, directional, point, spot)

class Light final : public Component {
    HL_COMPONENT(Light)

    static constexpr double kMaxIntensity = 8;

    void SetColor(Color value) { color = value; }
    // Clamped to 0…kMaxIntensity; a non-number is ignored.
    void SetIntensity(double value);
    [[nodiscard]] double intensity() const;

    void OnEnable() override;
    void OnDisable() override;

    LightType lightType = LightType::point;
    Color color = Color::white;
    double range = 10;      // metres, point and spot lights
    double spotAngle = 30;  // degrees, the full cone of a spot light

private:
    double intensity_ = 1;
    LiveSlot slot_;
};

}  // namespace hl
