// SQLite-backed preferences: the file is checked to be ours before anything is written to it, the
// whole table is read into memory once, and the changes of a frame are one synced transaction.
#include "platform/prefs/SqlitePrefStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace hl {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x484C5046;  // "HLPF" in the file header
constexpr int kFormatVersion = 1;
constexpr int kBusyTimeoutMs = 5000;
// The log is folded back into the main file once it holds this many frames (a frame is one page
// a commit wrote: one for a frame's usual few keys), in a frame that wrote nothing, so the
// writes never wait for it; in a program that writes every frame, at four times as many.
constexpr int kCheckpointFrames = 256;
constexpr int kForcedCheckpointFrames = 4 * kCheckpointFrames;

// The type column holds the index of the value's alternative in PrefValue, which is also what
// keeps the string "5" apart from the int 5.
enum ValueType : int { kInt = 0, kFloat = 1, kString = 2 };
static_assert(std::is_same_v<std::variant_alternative_t<kInt, PrefValue>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloat, PrefValue>, double>);
static_assert(std::is_same_v<std::variant_alternative_t<kString, PrefValue>, std::string>);

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id = 1212960838;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1212960838 && kFormatVersion == 1);

[[noreturn]] void Throw(const fs::path& file, std::string_view action, std::string_view detail) {
    throw PrefStoreError(
        fmt::format("preference store '{}': {}: {}", file.string(), action, detail));
}

bool SameBits(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* real = std::get_if<double>(&a))
        return std::memcmp(real, &std::get<double>(b), sizeof(double)) == 0;
    return a == b;
}

// Keys can be kilobytes long; an error message only needs enough to recognise one.
std::string Shorten(std::string_view key) {
    constexpr std::size_t kMax = 64;
    if (key.size() <= kMax) return std::string(key);
    return std::string(key.substr(0, kMax)) + "...";
}

std::string ColumnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const int bytes = sqlite3_column_bytes(row, column);
    return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

// Runs a read-only query and returns its rows as text; used only while checking a file, before
// the store exists.
std::vector<std::vector<std::string>> Query(sqlite3* db, const fs::path& file, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        Throw(file, "cannot read", sqlite3_errmsg(db));
    }
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    std::vector<std::vector<std::string>> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(raw); ++column) {
            row.push_back(ColumnText(raw, column));
        }
    }
    if (rc != SQLITE_DONE) Throw(file, "cannot read", sqlite3_errmsg(db));
    return rows;
}

std::string QueryOne(sqlite3* db, const fs::path& file, const char* sql) {
    const auto rows = Query(db, file, sql);
    if (rows.size() != 1 || rows[0].size() != 1) Throw(file, "cannot read", sql);
    return rows[0][0];
}

void Exec(sqlite3* db, const fs::path& file, std::string_view action, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string detail = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        Throw(file, action, detail);
    }
}

// Decides whether the file is a fresh database (true), one of our stores (false), or anything
// else (throws). Reads only, so a rejected file is never modified.
bool IsFreshDatabase(sqlite3* db, const fs::path& file) {
    const std::string applicationId = QueryOne(db, file, "PRAGMA application_id");
    const std::string version = QueryOne(db, file, "PRAGMA user_version");
    const std::string objects = QueryOne(db, file, "SELECT count(*) FROM sqlite_schema");
    if (applicationId == "0" && version == "0" && objects == "0") return true;

    const auto reject = [&](std::string_view why) {
        Throw(file, "not a Heistline preference store", why);
    };
    if (applicationId == "0") reject("an SQLite database without the Heistline mark");
    if (applicationId != std::to_string(kApplicationId)) {
        reject("application_id " + applicationId + " belongs to another program");
    }
    if (version != std::to_string(kFormatVersion)) {
        reject("unsupported format version " + version);
    }
    // pragma table_info rows: cid, name, declared type, notnull, default, pk.
    const auto columns = Query(db, file, "PRAGMA table_info(prefs)");
    const bool expected = columns.size() == 3 && columns[0][1] == "key" &&
                          columns[0][2] == "TEXT" && columns[0][5] == "1" &&
                          columns[1][1] == "type" && columns[1][2] == "INTEGER" &&
                          columns[1][3] == "1" && columns[2][1] == "value" && columns[2][2].empty();
    if (!expected) reject("table prefs is missing or has other columns");
    return false;
}

}  // namespace

void SqlitePrefStore::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

void SqlitePrefStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const fs::path& file) {
    if (file.empty()) throw PrefStoreError("preference store: the file path is empty");
    if (const fs::path parent = file.parent_path(); !parent.empty()) {
        std::error_code error;
        fs::create_directories(parent, error);
        if (error) Throw(file, "cannot create its folder", error.message());
    }

    auto lock = std::make_unique<ProfileLock>(file);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
        nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) Throw(file, "cannot open", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    // SQLite silently falls back to read-only access; a profile that cannot be saved must not
    // look as if it could.
    if (sqlite3_db_readonly(raw, "main") == 1) Throw(file, "cannot open for writing", "read-only");
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // Everything is read and checked before the first write, the switch to WAL included, so a
    // refused file is left as it was.
    const bool fresh = IsFreshDatabase(raw, file);
    if (!fresh) {
        const std::string check = QueryOne(raw, file, "PRAGMA quick_check(1)");
        if (check != "ok") Throw(file, "damaged", check);
    }
    const auto configure = [&] {
        const std::string mode = QueryOne(raw, file, "PRAGMA journal_mode = WAL");
        if (mode != "wal") Throw(file, "cannot use write-ahead logging", "journal mode is " + mode);
        // In WAL mode FULL syncs the log on every commit, which is what makes a returned Commit
        // durable. The store checkpoints by itself (Commit).
        Exec(raw, file, "cannot configure",
             "PRAGMA synchronous = FULL; PRAGMA wal_autocheckpoint = 0");
    };
    if (fresh) {
        configure();
        Exec(raw, file, "cannot create", kCreateSchema);
    }

    std::unique_ptr<SqlitePrefStore> store(
        new SqlitePrefStore(file, std::move(lock), std::move(db)));
    store->LoadCache();
    if (!fresh) configure();
    store->pageSize_ = std::stoi(QueryOne(store->db_.get(), file, "PRAGMA page_size"));
    sqlite3_wal_hook(
        store->db_.get(),
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<SqlitePrefStore*>(self)->logFrames_ = frames;
            return SQLITE_OK;
        },
        store.get());
    store->LengthenLog();
    return store;
}

void SqlitePrefStore::LengthenLog() const {
    // After each checkpoint the log is written again from its start. Made as long as it gets
    // between checkpoints at once, with zeros (which SQLite reads as the end of the log), no commit
    // has to grow the file: a sync that grows a file costs about twice one that overwrites. Never
    // shortened, so nothing the log holds is touched; when this fails the log grows as it needs.
    // In the browser the files live in memory and are saved whole to the page's storage, where a
    // longer log only costs.
#ifndef __EMSCRIPTEN__
    constexpr int kLogHeaderBytes = 32, kLogFrameHeaderBytes = 24;
    const std::string log = file_.string() + "-wal";
    const int fd = ::open(log.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    const off_t length = kLogHeaderBytes +
                         static_cast<off_t>(kCheckpointFrames) * (kLogFrameHeaderBytes + pageSize_);
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size < length) {
        const std::vector<char> zeros(static_cast<std::size_t>(length - status.st_size));
        if (::pwrite(fd, zeros.data(), zeros.size(), status.st_size) ==
            static_cast<ssize_t>(zeros.size()))
            ::fdatasync(fd);
    }
    ::close(fd);
#endif
}

void SqlitePrefStore::Checkpoint() {
    int logFrames = 0, folded = 0;
    // One that cannot finish loses nothing: the pages stay in the log, and the next tries again.
    if (sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                  &folded) == SQLITE_OK &&
        folded == logFrames)
        logFrames_ = 0;
}

SqlitePrefStore::SqlitePrefStore(fs::path file, std::unique_ptr<ProfileLock> lock, Db db)
    : file_(std::move(file)),
      lock_(std::move(lock)),
      db_(std::move(db)),
      begin_(Prepare("BEGIN IMMEDIATE", true)),
      commit_(Prepare("COMMIT", true)),
      rollback_(Prepare("ROLLBACK", true)),
      upsert_(Prepare("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                      true)),
      delete_(Prepare("DELETE FROM prefs WHERE key = ?1", true)),
      deleteAllRows_(Prepare("DELETE FROM prefs", true)) {}

SqlitePrefStore::~SqlitePrefStore() {
    // Whatever way the program ends, what it wrote is saved; a failure here has nobody left to
    // throw to, so it is said on standard error.
    try {
        Commit();
    } catch (const PrefStoreError& error) {
        std::fprintf(stderr, "%s; the last changes are lost\n", error.what());
    }
    // Folding the log back into the main file leaves one self-contained file behind.
    sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

std::optional<PrefValue> SqlitePrefStore::Get(std::string_view key) const {
    return cache_.Get(key);
}

bool SqlitePrefStore::HasKey(std::string_view key) const {
    return cache_.HasKey(key);
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefStore::All() const {
    return cache_.All();
}

void SqlitePrefStore::Set(std::string_view key, const PrefValue& value) {
    // Refused here rather than at the commit, where it would take the frame's other changes along.
    const auto tooLong = [](std::string_view text) {
        return text.size() > static_cast<std::size_t>(INT_MAX);
    };
    const auto* text = std::get_if<std::string>(&value);
    if (tooLong(key) || (text && tooLong(*text))) {
        Throw(file_, "cannot write key '" + Shorten(key) + "'",
              "text of more than " + std::to_string(INT_MAX) + " bytes is too long");
    }
    const auto found = pending_.find(key);
    if (found != pending_.end()) {
        found->second = value;
    } else {
        // The value the file already holds needs no write (the menu sets the loadout it shows on
        // every visit); floats are compared bit for bit, so -0.0 still replaces 0.0.
        const std::optional<PrefValue> stored = deleteAll_ ? std::nullopt : cache_.Get(key);
        if (stored && SameBits(*stored, value)) return;
        pending_.emplace(std::string(key), value);
    }
    cache_.Set(key, value);
}

void SqlitePrefStore::DeleteKey(std::string_view key) {
    if (!cache_.HasKey(key)) return;
    cache_.DeleteKey(key);
    if (deleteAll_) {
        pending_.erase(std::string(key));
    } else if (const auto found = pending_.find(key); found != pending_.end()) {
        found->second.reset();
    } else {
        pending_.emplace(std::string(key), std::nullopt);
    }
}

void SqlitePrefStore::DeleteAll() {
    cache_.DeleteAll();
    pending_.clear();
    deleteAll_ = true;
}

void SqlitePrefStore::Commit() {
    if (!HasPendingChanges()) {
        if (logFrames_ >= kCheckpointFrames) Checkpoint();
        return;
    }
    try {
        Run(begin_.get(), "cannot save", {});
        WritePending();
        // In WAL mode with synchronous = FULL the commit syncs the log once: from here on every
        // change of the transaction survives a crash of the program or of the machine.
        Run(commit_.get(), "cannot save", {});
    } catch (const PrefStoreError&) {
        // All or nothing: the transaction is undone, and the reads show the file again.
        if (!sqlite3_get_autocommit(db_.get())) {
            sqlite3_step(rollback_.get());
            sqlite3_reset(rollback_.get());
        }
        pending_.clear();
        deleteAll_ = false;
        cache_.DeleteAll();
        LoadCache();
        throw;
    }
    pending_.clear();
    deleteAll_ = false;
    if (logFrames_ >= kForcedCheckpointFrames) Checkpoint();
}

void SqlitePrefStore::WritePending() {
    if (deleteAll_) Run(deleteAllRows_.get(), "cannot delete all keys", {});
    for (const auto& [key, value] : pending_) {
        if (value) {
            BindValue(upsert_.get(), 1, key, *value);
            Run(upsert_.get(), "cannot write key", key);
        } else if (!deleteAll_) {
            BindText(delete_.get(), 1, key);
            Run(delete_.get(), "cannot delete key", key);
        }
    }
}

void SqlitePrefStore::BindValue(sqlite3_stmt* statement, int index, std::string_view key,
                                const PrefValue& value) const {
    BindText(statement, index, key);
    int rc = sqlite3_bind_int(statement, index + 1, static_cast<int>(value.index()));
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, index + 2, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        // SQLite keeps NaN as NULL; LoadCache turns a NULL float back into NaN.
        if (rc == SQLITE_OK) {
            rc = std::isnan(*real) ? sqlite3_bind_null(statement, index + 2)
                                   : sqlite3_bind_double(statement, index + 2, *real);
        }
    } else {
        BindText(statement, index + 2, std::get<std::string>(value));
    }
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(statement);
        Fail("cannot write key '" + Shorten(key) + "'");
    }
}

void SqlitePrefStore::LoadCache() {
    const Statement select = Prepare("SELECT key, type, value FROM prefs", false);
    sqlite3_stmt* row = select.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        // Storage classes are checked before any accessor converts them.
        const int keyClass = sqlite3_column_type(row, 0);
        const int typeClass = sqlite3_column_type(row, 1);
        const int valueClass = sqlite3_column_type(row, 2);
        const std::string key = ColumnText(row, 0);
        const auto damaged = [&] { Throw(file_, "damaged entry", "key '" + Shorten(key) + "'"); };
        if (keyClass != SQLITE_TEXT || typeClass != SQLITE_INTEGER) damaged();

        const sqlite3_int64 type = sqlite3_column_int64(row, 1);
        if (type == kInt && valueClass == SQLITE_INTEGER) {
            const sqlite3_int64 number = sqlite3_column_int64(row, 2);
            if (number < std::numeric_limits<std::int32_t>::min() ||
                number > std::numeric_limits<std::int32_t>::max()) {
                damaged();
            }
            cache_.Set(key, static_cast<std::int32_t>(number));
        } else if (type == kFloat && valueClass == SQLITE_FLOAT) {
            cache_.Set(key, sqlite3_column_double(row, 2));
        } else if (type == kFloat && valueClass == SQLITE_NULL) {
            cache_.Set(key, std::numeric_limits<double>::quiet_NaN());
        } else if (type == kString && valueClass == SQLITE_TEXT) {
            cache_.Set(key, ColumnText(row, 2));
        } else {
            damaged();
        }
    }
    if (rc != SQLITE_DONE) Fail("cannot read");
}

SqlitePrefStore::Statement SqlitePrefStore::Prepare(const char* sql, bool keep) const {
    sqlite3_stmt* raw = nullptr;
    const unsigned flags = keep ? SQLITE_PREPARE_PERSISTENT : 0;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, flags, &raw, nullptr) != SQLITE_OK) {
        Fail("cannot prepare a statement");
    }
    return Statement(raw);
}

void SqlitePrefStore::BindText(sqlite3_stmt* statement, int index, std::string_view text) const {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        sqlite3_clear_bindings(statement);
        Throw(file_, "cannot write",
              "text of " + std::to_string(text.size()) + " bytes is too long");
    }
    // A null pointer would bind SQL NULL rather than the empty string.
    const char* bytes = text.data() ? text.data() : "";
    const int rc =
        sqlite3_bind_text(statement, index, bytes, static_cast<int>(text.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(statement);
        Fail("cannot write key");
    }
}

void SqlitePrefStore::Run(sqlite3_stmt* statement, std::string_view action,
                          std::string_view key) const {
    const int rc = sqlite3_step(statement);
    const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_.get());
    sqlite3_reset(statement);
    // The bound text points into the caller's buffers, which do not outlive this call.
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) {
        const std::string what =
            key.empty() ? std::string(action) : fmt::format("{} '{}'", action, Shorten(key));
        Throw(file_, what, message);
    }
}

void SqlitePrefStore::Fail(std::string_view action) const {
    Throw(file_, action, sqlite3_errmsg(db_.get()));
}

}  // namespace hl
