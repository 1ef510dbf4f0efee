// Building the unit solids. Faces are wound so that GL's default front face (counter-clockwise
// in window coordinates) is the outside under the engine's left-handed view.
#include "platform/render/gl/ShapeMesh.h"

#include <cmath>
#include <numbers>

namespace hl {
namespace {

constexpr int kSegments = 32;              // around the y axis
constexpr int kRings = 16;                 // pole to pole on a sphere
constexpr int kCapRings = 8;               // pole to equator on a capsule end
constexpr double kDefaultCapRatio = 0.25;  // a capsule twice as tall as wide

struct Builder {
    ShapeMesh mesh;

    std::uint16_t Vertex(const Vector3& p, double end, const Vector3& n) {
        const auto index = static_cast<std::uint16_t>(mesh.vertexCount());
        for (double v : {p.x, p.y, p.z, end, n.x, n.y, n.z})
            mesh.vertices.push_back(static_cast<float>(v));
        return index;
    }
    [[nodiscard]] Vector3 Placed(std::uint16_t i, bool capsule) const {
        const float* v = &mesh.vertices[i * ShapeMesh::kFloatsPerVertex];
        const Vector3 stored{v[0], v[1], v[2]};
        return capsule ? ShapeMesh::CapsuleVertex(stored, v[3], kDefaultCapRatio) : stored;
    }
    // A triangle whose outside is the side its vertices' normals point to, whatever order the
    // caller gave; degenerate ones (at a pole) are left out.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c, bool capsule = false) {
        const Vector3 pa = Placed(a, capsule), pb = Placed(b, capsule), pc = Placed(c, capsule);
        const Vector3 face = Vector3::Cross(pb - pa, pc - pa);
        if (face.sqrMagnitude() < 1e-14) return;
        const float* na = &mesh.vertices[a * ShapeMesh::kFloatsPerVertex + 4];
        const float* nb = &mesh.vertices[b * ShapeMesh::kFloatsPerVertex + 4];
        const float* nc = &mesh.vertices[c * ShapeMesh::kFloatsPerVertex + 4];
        const Vector3 outward{na[0] + nb[0] + nc[0], na[1] + nb[1] + nc[1], na[2] + nb[2] + nc[2]};
        // Left-handed axes: a face seen counter-clockwise has its cross product pointing away.
        if (Vector3::Dot(face, outward) > 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
              bool capsule = false) {
        Triangle(a, b, c, capsule);
        Triangle(a, c, d, capsule);
    }
};

Vector3 Around(int segment, double radius, double y) {
    const double a = 2 * std::numbers::pi * segment / kSegments;
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

ShapeMesh Box() {
    Builder b;
    const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
    for (int axis = 0; axis < 3; ++axis)
        for (double side : {-1.0, 1.0}) {
            const Vector3 n = axes[axis] * side;
            const Vector3 u = axes[(axis + 1) % 3] * 0.5, v = axes[(axis + 2) % 3] * 0.5;
            const Vector3 c = n * 0.5;
            b.Quad(b.Vertex(c - u - v, 0, n), b.Vertex(c + u - v, 0, n), b.Vertex(c + u + v, 0, n),
                   b.Vertex(c - u + v, 0, n));
        }
    return b.mesh;
}

ShapeMesh Sphere() {
    Builder b;
    for (int ring = 0; ring <= kRings; ++ring) {
        const double polar = std::numbers::pi * ring / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const Vector3 n = Around(s, std::sin(polar), std::cos(polar));
            b.Vertex(n * 0.5, 0, n);
        }
    }
    const int row = kSegments + 1;
    for (int ring = 0; ring < kRings; ++ring)
        for (int s = 0; s < kSegments; ++s) {
            const auto i = static_cast<std::uint16_t>(ring * row + s);
            b.Quad(i, static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + row + 1),
                   static_cast<std::uint16_t>(i + row));
        }
    return b.mesh;
}

ShapeMesh Cylinder() {
    Builder b;
    for (int s = 0; s < kSegments; ++s) {
        const Vector3 n0 = Around(s, 1, 0), n1 = Around(s + 1, 1, 0);
        b.Quad(b.Vertex(Around(s, 0.5, -0.5), 0, n0), b.Vertex(Around(s + 1, 0.5, -0.5), 0, n1),
               b.Vertex(Around(s + 1, 0.5, 0.5), 0, n1), b.Vertex(Around(s, 0.5, 0.5), 0, n0));
    }
    for (double y : {-0.5, 0.5}) {
        const Vector3 n = Vector3::up * (y > 0 ? 1 : -1);
        const std::uint16_t centre = b.Vertex({0, y, 0}, 0, n);
        for (int s = 0; s < kSegments; ++s)
            b.Triangle(centre, b.Vertex(Around(s, 0.5, y), 0, n),
                       b.Vertex(Around(s + 1, 0.5, y), 0, n));
    }
    return b.mesh;
}

// Stored as the unit sphere's directions (x and z halved); each end is a hemisphere and the
// body joins the two equators.
ShapeMesh Capsule() {
    Builder b;
    const int row = kSegments + 1;
    std::uint16_t first[2] = {0, 0};
    for (int end = 0; end < 2; ++end) {
        const double sign = end == 0 ? 1 : -1;
        first[end] = static_cast<std::uint16_t>(b.mesh.vertexCount());
        for (int ring = 0; ring <= kCapRings; ++ring) {
            const double polar = std::numbers::pi / 2 * ring / kCapRings;
            for (int s = 0; s <= kSegments; ++s) {
                const Vector3 n = Around(s, std::sin(polar), sign * std::cos(polar));
                b.Vertex({n.x * 0.5, n.y, n.z * 0.5}, sign, n);
            }
        }
        for (int ring = 0; ring < kCapRings; ++ring)
            for (int s = 0; s < kSegments; ++s) {
                const auto i = static_cast<std::uint16_t>(first[end] + ring * row + s);
                b.Quad(i, static_cast<std::uint16_t>(i + 1),
                       static_cast<std::uint16_t>(i + row + 1), static_cast<std::uint16_t>(i + row),
                       true);
            }
    }
    // The equators are the last ring of each end.
    const auto top = static_cast<std::uint16_t>(first[0] + kCapRings * row);
    const auto bottom = static_cast<std::uint16_t>(first[1] + kCapRings * row);
    for (int s = 0; s < kSegments; ++s)
        b.Quad(static_cast<std::uint16_t>(top + s), static_cast<std::uint16_t>(top + s + 1),
               static_cast<std::uint16_t>(bottom + s + 1), static_cast<std::uint16_t>(bottom + s),
               true);
    return b.mesh;
}

}  // namespace

ShapeMesh ShapeMesh::Unit(Shape shape) {
    switch (shape) {
        case Shape::box:
            return Box();
        case Shape::sphere:
            return Sphere();
        case Shape::capsule:
            return Capsule();
        case Shape::cylinder:
            return Cylinder();
        case Shape::none:
            break;
    }
    return {};
}

Vector3 ShapeMesh::CapsuleVertex(const Vector3& stored, double end, double capRatio) {
    return {stored.x, end * (0.5 - capRatio) + capRatio * stored.y, stored.z};
}

}  // namespace hl
