// A 4×4 matrix of doubles in column-major order (m[column * 4 + row]), as GL takes it: object
// poses for drawing, and a camera's view and projection.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

struct Matrix4x4 {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static const Matrix4x4 identity;

    [[nodiscard]] double& at(int row, int column) { return m[column * 4 + row]; }
    [[nodiscard]] double at(int row, int column) const { return m[column * 4 + row]; }

    // Translation × rotation × scale.
    [[nodiscard]] static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation,
                                       const Vector3& scale);
    // The inverse of TRS(position, rotation, one): world to the local space of a pose.
    [[nodiscard]] static Matrix4x4 InverseRigid(const Vector3& position,
                                                const Quaternion& rotation);
    // Perspective for a left-handed view (+z forward) into GL's clip space (depth −1…1).
    [[nodiscard]] static Matrix4x4 Perspective(double fieldOfViewDegrees, double aspect,
                                               double nearPlane, double farPlane);

    [[nodiscard]] Vector3 MultiplyPoint(const Vector3& p) const;  // with the perspective divide
    [[nodiscard]] Vector3 MultiplyPoint3x4(const Vector3& p) const;
    [[nodiscard]] Vector3 MultiplyVector(const Vector3& v) const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
};

inline const Matrix4x4 Matrix4x4::identity{};

}  // namespace hl
