// Camera defaults (full-screen viewport, 60° field of view) and field-of-view limits.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Creates a camera on a fresh object and checks its starting values, its named fields and how its
// setter limits the field of view.
class CameraTest : public EngineTest {};

TEST_F(CameraTest, CameraDefaultsToTheWholeScreenAndSixtyDegrees) {
    const Camera& camera = Create("Cam").AddComponent<Camera>();
    EXPECT_EQ(camera.rect, (Rect{0, 0, 1, 1}));
    EXPECT_EQ(camera.fieldOfView, 60);
    ASSERT_NE(camera.type().FindField("rect"), nullptr);
    ASSERT_NE(camera.type().FindField("fieldOfView"), nullptr);
}

TEST_F(CameraTest, CameraFieldOfViewStaysWithinItsLimits) {
    Camera& camera = Create("Cam").AddComponent<Camera>();
    camera.SetFieldOfView(40);
    EXPECT_EQ(camera.fieldOfView, 40);
    camera.SetFieldOfView(500);
    EXPECT_EQ(camera.fieldOfView, Camera::kMaxFieldOfView);
    camera.SetFieldOfView(-10);
    EXPECT_EQ(camera.fieldOfView, Camera::kMinFieldOfView);
    camera.SetFieldOfView(75);
    // Ordered comparisons with NaN are all false, so range checks alone can let it through. The
    // setter has to keep the last good value, 75.
    camera.SetFieldOfView(std::nan(""));
    EXPECT_EQ(camera.fieldOfView, 75);
}

}  // namespace
}  // namespace hl
