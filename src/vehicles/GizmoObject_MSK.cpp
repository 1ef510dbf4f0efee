// The editor marker's shapes: a short ray along forward in world space, then a box in the
// object's own frame scaled by its size.
#include "vehicles/GizmoObject_MSK.h"

#include "platform/core/Transform.h"

namespace hl {

void GizmoObject_MSK::DrawGizmos(GizmoSink& sink) const {
    const Transform& t = transform();
    GizmoShape ray;
    ray.kind = GizmoShape::Kind::Ray;
    ray.color = GColor;
    ray.from = t.position();
    ray.direction = t.forward() * 0.5;
    sink.shapes.push_back(ray);

    GizmoShape box;
    box.kind = GizmoShape::Kind::SolidBox;
    box.color = GColor;
    box.position = t.position();
    box.rotation = t.rotation();
    box.scale = Vector3{GSize, GSize, GSize};
    box.size = Vector3{GSize, GSize, GSize};
    sink.shapes.push_back(box);
}

HL_REFLECT(GizmoObject_MSK, Component) {
    HL_FIELDS(GColor, GSize);
}

}  // namespace hl
