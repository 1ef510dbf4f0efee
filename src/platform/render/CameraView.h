// Where a camera looks from, as matrices for a screen of a given size: its viewport in pixels
// (origin at the bottom left), view and projection. The renderer draws through it; HUD markers,
// world-space canvases and pointer hit tests map world points to the screen with it.
#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"

namespace hl {

class Camera;

struct CameraView {
    [[nodiscard]] static CameraView Of(const Camera& camera, double screenWidth,
                                       double screenHeight);

    // x and y in screen pixels from the bottom left, z the distance in front of the camera
    // (negative behind it).
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;

    Rect pixelRect;
    Matrix4x4 view;
    Matrix4x4 projection;
    Matrix4x4 viewProjection;
};

}  // namespace hl
