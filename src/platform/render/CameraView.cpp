// A camera's matrices.
#include "platform/render/CameraView.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace hl {

// Turns a camera's settings into a pixel rectangle and matrices, through which WorldToScreenPoint
// then maps points; the result is a snapshot and does not follow later changes to the camera.
CameraView CameraView::Of(const Camera& camera, double screenWidth, double screenHeight) {
    CameraView v;
    const Rect r = camera.rect;
    // A rect from x 0.5 with width 1 ends at 1.5, is cut to 1, and covers pixels 960 to 1920 of a
    // 1920 wide screen.
    const double x0 = std::clamp(r.xMin(), 0.0, 1.0), x1 = std::clamp(r.xMax(), 0.0, 1.0);
    const double y0 = std::clamp(r.yMin(), 0.0, 1.0), y1 = std::clamp(r.yMax(), 0.0, 1.0);
    v.pixelRect = {x0 * screenWidth, y0 * screenHeight, (x1 - x0) * screenWidth,
                   (y1 - y0) * screenHeight};
    const Transform& t = camera.transform();
    v.view = Matrix4x4::InverseRigid(t.position(), t.rotation());
    const double aspect = v.pixelRect.height > 0 ? v.pixelRect.width / v.pixelRect.height : 1.0;
    const double nearPlane = std::max(camera.nearClipPlane, 1e-4);
    const double farPlane = std::max(camera.farClipPlane, nearPlane + 1e-3);
    v.projection = Matrix4x4::Perspective(camera.fieldOfView, aspect, nearPlane, farPlane);
    v.viewProjection = v.projection * v.view;
    return v;
}

Vector3 CameraView::WorldToScreenPoint(const Vector3& world) const {
    // The distance comes from view space, because the perspective divide does not keep it.
    const Vector3 eye = view.MultiplyPoint3x4(world);
    const Vector3 ndc = viewProjection.MultiplyPoint(world);
    return {pixelRect.x + (ndc.x + 1) * 0.5 * pixelRect.width,
            pixelRect.y + (ndc.y + 1) * 0.5 * pixelRect.height, eye.z};
}

}  // namespace hl
