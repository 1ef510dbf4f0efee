// Shared by the preference store tests: a private scratch folder per test, whole-file reads and
// writes, and an exact comparison of values (bit-for-bit for floats, so NaN and -0.0 count).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/prefs/PrefStore.h"
#include "support/ScratchDir.h"

namespace hl::test {

inline bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* real = std::get_if<double>(&a)) {
        return std::bit_cast<std::uint64_t>(*real) ==
               std::bit_cast<std::uint64_t>(std::get<double>(b));
    }
    return a == b;
}

}  // namespace hl::test
