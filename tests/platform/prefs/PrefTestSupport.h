// Shared by the preference store tests: a private scratch folder per test, whole-file reads and
// writes, an exact comparison of values (bit-for-bit for floats, so NaN and -0.0 count), and the
// rows a file holds as another program reads them.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The rows of the file as another program reading it sees them, "key=value" in key order.
inline std::vector<std::string> RowsOnDisk(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &select, nullptr);
        while (select && sqlite3_step(select) == SQLITE_ROW) {
            const auto text = [&](int column) {
                return std::string(
                    reinterpret_cast<const char*>(sqlite3_column_text(select, column)));
            };
            rows.push_back(text(0) + "=" + text(1));
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace hl::test
