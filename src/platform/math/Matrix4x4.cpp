// Matrix products and the few constructions drawing needs.
#include "platform/math/Matrix4x4.h"

#include <cmath>
#include <numbers>

namespace hl {

// Builds pose, inverse pose and projection matrices and applies them to points and directions. The
// initializer lists run down the columns, so each group of four is one column and translation
// fills the last. Vectors stand on the right, so in a * b the matrix b acts first.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
    // Each column is where a local axis lands, stretched by its own scale.
    const Vector3 x = rotation * Vector3::right * scale.x;
    const Vector3 y = rotation * Vector3::up * scale.y;
    const Vector3 z = rotation * Vector3::forward * scale.z;
    return {{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y,
             position.z, 1}};
}

Matrix4x4 Matrix4x4::InverseRigid(const Vector3& position, const Quaternion& rotation) {
    // The rows of the inverse rotation are the columns of the rotation.
    const Vector3 x = rotation * Vector3::right;
    const Vector3 y = rotation * Vector3::up;
    const Vector3 z = rotation * Vector3::forward;
    // The last column is the position turned by the inverse rotation and negated, so the pose's
    // own position maps to the origin.
    return {{x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Vector3::Dot(x, position),
             -Vector3::Dot(y, position), -Vector3::Dot(z, position), 1}};
}

Matrix4x4 Matrix4x4::Perspective(double fieldOfViewDegrees, double aspect, double nearPlane,
                                 double farPlane) {
    // Dividing by 360 converts to radians and halves the angle at once: 90° gives f = 1 / tan 45°
    // = 1.
    const double f = 1.0 / std::tan(fieldOfViewDegrees * std::numbers::pi / 360.0);
    Matrix4x4 p{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // With near 1 and far 3 the two depth terms are 2 and −3: z = 1 gives −1 / 1 = −1, and z = 3
    // gives 3 / 3 = 1.
    p.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    p.at(2, 3) = -2.0 * farPlane * nearPlane / (farPlane - nearPlane);
    // Copies view z into w, so the later divide shrinks what is farther away.
    p.at(3, 2) = 1;
    return p;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector3 v = MultiplyPoint3x4(p);
    const double w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of exactly 0 has no finite point, so the undivided result is returned.
    return w == 0 ? v : v / w;
}

// Ignores the bottom row, which is enough for matrices from TRS and InverseRigid but not for
// Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column, as a direction has no place; scale still changes its length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, c);
            // Writing to a separate r keeps both operands intact while their entries are still
            // being read.
            r.at(row, c) = sum;
        }
    return r;
}

}  // namespace hl
