// Cash, diamonds and experience are stored as 32-bit integers. Every payout adds to a stored
// amount through AddToStoredAmount, which stops at the integer limits instead of wrapping, so a
// balance near the top stays at the top and is never written back as a negative number.
#pragma once

#include <cstdint>
#include <limits>

namespace hl {

[[nodiscard]] constexpr int AddToStoredAmount(int stored, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(stored) + amount;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace hl
