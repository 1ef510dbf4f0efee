// A marker for the scene editor: a short ray along the object's forward and a solid box, in its
// colour and size. Also holds the list of debug shapes that editor drawing records into.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

// One debug shape as the editor would draw it. `position`, `rotation` and `scale` are the drawing
// frame in force when it was drawn; `center`, `size`, `radius`, `from` and `direction` are in that
// frame (a ray is always drawn in world coordinates, so its frame is the identity).
struct GizmoShape {
    enum class Kind { SolidBox, SolidSphere, Ray };

    Kind kind = Kind::SolidBox;
    Color color = Color::white;
    Vector3 position = Vector3::zero;
    Quaternion rotation = Quaternion::identity;
    Vector3 scale = Vector3::one;
    Vector3 center = Vector3::zero;     // box and sphere
    Vector3 size = Vector3::zero;       // box
    double radius = 0;                  // sphere
    Vector3 from = Vector3::zero;       // ray
    Vector3 direction = Vector3::zero;  // ray, its length included
};

// What the editor hands to a component's debug drawing: whether the game is running, and the
// shapes drawn, in order.
struct GizmoSink {
    bool gameRunning = false;
    std::vector<GizmoShape> shapes;
};

class GizmoObject_MSK final : public Component {
    HL_COMPONENT(GizmoObject_MSK)

    void DrawGizmos(GizmoSink& sink) const;

    Color GColor = Color::white;
    float GSize = 1;
};

}  // namespace hl
