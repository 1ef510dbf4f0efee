// Readable failure messages for the math value types in GoogleTest assertions.
#pragma once

#include <ostream>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace hl
