// The on-disk preference store: one SQLite file in write-ahead-log mode, every write committed and
// synced before it returns, reads served from an in-memory copy. Single process, single thread.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

class SqlitePrefStore final : public PrefStore {
public:
    // Creates the parent folders and the file when missing. Throws PrefStoreError, naming the
    // file, when it cannot be opened, is damaged, or is not a preference store; such a file is
    // left untouched.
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

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    SqlitePrefStore(std::filesystem::path file, Db db);
    void LoadCache();
    [[nodiscard]] Statement Prepare(const char* sql, bool keep) const;
    void BindText(sqlite3_stmt* statement, int index, std::string_view text) const;
    // Steps a write statement to completion and leaves it ready for the next use.
    void Commit(sqlite3_stmt* statement, std::string_view action, std::string_view key) const;
    [[noreturn]] void Fail(std::string_view action) const;

    std::filesystem::path file_;
    Db db_;  // declared before the statements, which must be finalized before it closes
    Statement upsert_;
    Statement delete_;
    Statement deleteAll_;
    MemoryPrefStore cache_;
};

}  // namespace hl
