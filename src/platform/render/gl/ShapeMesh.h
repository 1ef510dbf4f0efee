// The unit solid of each renderer shape, made once and scaled per renderer: a box 1 on each
// side, a sphere 1 across, a cylinder 1 across and 1 tall, all about the origin. A capsule keeps
// round ends under any stretch: its vertices carry which end they belong to, and the vertex
// shader places the ends from the renderer's proportions (CapsuleVertex).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

namespace hl {

struct ShapeMesh {
    // Per vertex: x, y, z, end (−1 the bottom end, +1 the top end, 0 neither), nx, ny, nz.
    static constexpr int kFloatsPerVertex = 7;

    [[nodiscard]] static ShapeMesh Unit(Shape shape);

    // Where a capsule vertex lands in the unit box when the cap radius is `capRatio` of the
    // height (0.5 for a capsule no taller than it is wide): the same placement the shader makes.
    [[nodiscard]] static Vector3 CapsuleVertex(const Vector3& stored, double end, double capRatio);

    [[nodiscard]] std::size_t vertexCount() const { return vertices.size() / kFloatsPerVertex; }
    [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }

    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;  // triangles, front faces counter-clockwise on screen
};

}  // namespace hl
