// A camera: where on the screen it draws (a viewport in screen fractions), in which order (depth:
// lower first), what it clears first, and how wide and how far it sees. Split screens, zooms and
// HUD markers read these; the renderer draws every live camera.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/RenderWorld.h"

namespace hl {

// What a camera's viewport is cleared to before it draws: the sky, a solid colour, only the
// depth (drawing over the cameras before it), or nothing.
enum class CameraClearFlags { skybox, solidColor, depth, nothing };
HL_ENUM(CameraClearFlags, skybox, solidColor, depth, nothing)

class Camera final : public Component {
    HL_COMPONENT(Camera)

    static constexpr double kMinFieldOfView = 1e-5;
    static constexpr double kMaxFieldOfView = 179;

    // A change is traced ("camera", with the rectangle), so split screens can be followed.
    void SetRect(Rect viewport);
    // Degrees, vertical; clamped to kMinFieldOfView…kMaxFieldOfView, a non-number is ignored.
    void SetFieldOfView(double degrees);

    void OnEnable() override;
    void OnDisable() override;

    Rect rect{0, 0, 1, 1};
    double fieldOfView = 60;
    double depth = 0;
    CameraClearFlags clearFlags = CameraClearFlags::skybox;
    Color backgroundColor{0.19, 0.30, 0.47, 1};
    double nearClipPlane = 0.3;
    double farClipPlane = 1000;

private:
    LiveSlot slot_;
};

}  // namespace hl
