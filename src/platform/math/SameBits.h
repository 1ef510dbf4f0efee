// Whether two values hold exactly the same bits (so 0 and −0 differ): code that skips a
// computation when its inputs are those of the last one, and so gives what the computation
// would have given.
#pragma once

#include <cstring>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

[[nodiscard]] inline bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

[[nodiscard]] inline bool SameBits(const Quaternion& a, const Quaternion& b) {
    return std::memcmp(&a, &b, sizeof(Quaternion)) == 0;
}

}  // namespace hl
