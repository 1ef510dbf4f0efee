// The on-disk preference store: one SQLite file in write-ahead-log mode, reads served from an
// in-memory copy. Changes wait in memory until Commit, which writes them in one transaction and
// one sync; closing the store commits what is left. Single process, single thread: while one
// program has the store open, another is refused (ProfileLock).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/ProfileLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

class SqlitePrefStore final : public PrefStore {
public:
    // Creates the parent folders and the file when missing. Throws PrefStoreError, naming the
    // file, when it cannot be opened, is in use by another process, is damaged, or is not a
    // preference store; such a file is left untouched.
    [[nodiscard]] static std::unique_ptr<SqlitePrefStore> Open(const std::filesystem::path& file);

    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;
    ~SqlitePrefStore() override;

    [[nodiscard]] std::optional<PrefValue> Get(std::string_view key) const override;
    void Set(std::string_view key, const PrefValue& value) override;
    [[nodiscard]] bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    [[nodiscard]] std::vector<std::pair<std::string, PrefValue>> All() const override;
    void Commit() override;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // Changes that the next Commit writes.
    [[nodiscard]] bool HasPendingChanges() const { return deleteAll_ || !pending_.empty(); }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    SqlitePrefStore(std::filesystem::path file, std::unique_ptr<ProfileLock> lock, Db db);
    void LoadCache();
    [[nodiscard]] Statement Prepare(const char* sql, bool keep) const;
    void BindText(sqlite3_stmt* statement, int index, std::string_view text) const;
    void BindValue(sqlite3_stmt* statement, int index, std::string_view key,
                   const PrefValue& value) const;
    // Steps a statement to completion and leaves it ready for the next use.
    void Run(sqlite3_stmt* statement, std::string_view action, std::string_view key) const;
    void WritePending();
    void Checkpoint();
    void LengthenLog() const;
    [[noreturn]] void Fail(std::string_view action) const;

    std::filesystem::path file_;
    std::unique_ptr<ProfileLock> lock_;  // let go only once the database is closed
    Db db_;  // declared before the statements, which must be finalized before it closes
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    Statement delete_;
    Statement deleteAllRows_;
    MemoryPrefStore cache_;  // what the reads see: the file with the pending changes applied
    // Changes since the last commit: the value to write, or none for a deleted key; applied after
    // emptying the table when a DeleteAll came first.
    std::map<std::string, std::optional<PrefValue>, std::less<>> pending_;
    bool deleteAll_ = false;
    int pageSize_ = 4096;
    int logFrames_ = 0;  // in the log since its last restart, as the last commit left it
};

}  // namespace hl
