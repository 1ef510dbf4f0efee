// Writes the profile fuzzer's seed files into a folder: profiles the store wrote (empty, a few
// keys of each type, many keys, long keys and values) and SQLite files that are not profiles
// (another program's database, a later format version), so the fuzzer starts from files that
// reach past SQLite's own header checks.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/prefs/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;

void Store(const fs::path& file, void (*fill)(hl::PrefStore&)) {
    fs::remove(file);
    fill(*hl::SqlitePrefStore::Open(file));
}

bool Sql(const fs::path& file, const char* sql) {
    fs::remove(file);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    try {
        Store(dir / "empty.db", [](hl::PrefStore&) {});
        Store(dir / "each-type.db", [](hl::PrefStore& s) {
            s.Set("Cash", std::int32_t{1500});
            s.Set("MusicVolume", 0.5);
            s.Set("Nothing", std::nan(""));
            s.Set("PlayerName", std::string("Rook"));
        });
        Store(dir / "many-keys.db", [](hl::PrefStore& s) {
            for (int i = 0; i < 300; ++i) s.Set("Key" + std::to_string(i), std::int32_t{i});
        });
        Store(dir / "long-values.db", [](hl::PrefStore& s) {
            s.Set(std::string(2000, 'k'), std::string(5000, 'v'));
            s.Set("Deleted", std::int32_t{1});
            s.DeleteKey("Deleted");
        });
    } catch (const hl::PrefStoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const bool ok =
        Sql(dir / "other-program.db",
            "PRAGMA application_id = 42; CREATE TABLE prefs(key TEXT, value); "
            "INSERT INTO prefs VALUES('a', 1);") &&
        Sql(dir / "later-version.db",
            "PRAGMA application_id = 1212960838; PRAGMA user_version = 2; "
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT "
            "ROWID;") &&
        Sql(dir / "wrong-types.db",
            "PRAGMA application_id = 1212960838; PRAGMA user_version = 1; "
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID; "
            "INSERT INTO prefs VALUES('Cash', 0, 'text'), ('Big', 0, 9999999999), (3, 2, 'x');");
    if (!ok) {
        std::fprintf(stderr, "cannot write the SQLite seed files in %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
