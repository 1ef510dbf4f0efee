// The file backend's own promises: it refuses files that are not its own without touching them,
// reports damage and write failures, and keeps every acknowledged write across a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>

#include "platform/prefs/PrefTestSupport.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Drives SqlitePrefStore on real files in a scratch folder and checks the outcome from outside the
// store: raw bytes, folder listings, rows on disk. The refusal tests build a file, keep its bytes,
// expect Open to throw and compare the bytes again. The tests for write failures and killed
// processes run the store in a child process and judge it by what a later Open finds. The schema
// below lets a refusal case carry the store's own table, so that only the marks beside it differ.
constexpr const char* kOurTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID;";

std::string RandomBytes(std::size_t count, unsigned seed) {
    // The standard fixes the output of mt19937, so a seed gives the same bytes on every run and a
    // failure can be repeated.
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// Runs SQL on a file with plain SQLite, as another program would.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which the refusal cases rely on after they have removed
    // the previous one.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << sql;
    // The message is null after a success, and sqlite3_free accepts null, so this needs no branch.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // The order of a directory iterator is unspecified; sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Expects Open to throw a PrefStoreError whose message names the file and contains `detail`.
void ExpectOpenFails(const fs::path& file, const std::string& detail = "") {
    try {
        // Only PrefStoreError is caught below. An exception of another type escapes and fails the
        // test, so the type of the error is checked too.
        const auto store = SqlitePrefStore::Open(file);
        ADD_FAILURE() << "opened " << file;
    } catch (const PrefStoreError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(detail), std::string::npos) << message;
    }
}

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    test::ScratchDir dir_;
    // Built from dir_, so it has to stay declared after it.
    fs::path file_ = dir_.path() / "profile.db";
};

TEST_F(SqlitePrefStoreTest, CreatesMissingFoldersAndKeepsValuesThere) {
    const fs::path nested = dir_.path() / "data" / "heistline" / "profile.db";
    // The temporary store closes at the end of this statement. Were it still open, the next line
    // would be refused, because a store in use cannot be opened twice.
    SqlitePrefStore::Open(nested)->Set("IntroScene", 1);
    EXPECT_EQ(SqlitePrefStore::Open(nested)->Get("IntroScene"), PrefValue{1});
}

TEST_F(SqlitePrefStoreTest, ClosingLeavesOneSelfContainedFile) {
    SqlitePrefStore::Open(file_)->Set("FirstSession", 1);
    // In WAL mode SQLite keeps -wal and -shm files beside the database; a clean close has to fold
    // them in and leave none behind.
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"profile.db"});
}

TEST_F(SqlitePrefStoreTest, UnusablePathsThrow) {
    test::WriteFile(dir_.path() / "plain-file", "x");
    fs::create_directory(dir_.path() / "a-folder");
    // The first path needs a folder where a plain file stands, and the second is itself a folder.
    for (const fs::path& file :
         {dir_.path() / "plain-file" / "profile.db", dir_.path() / "a-folder"}) {
        SCOPED_TRACE(file);
        ExpectOpenFails(file);
    }
    EXPECT_EQ(test::ReadFile(dir_.path() / "plain-file"), "x");
}

TEST_F(SqlitePrefStoreTest, RefusesFilesThatAreNotDatabasesWithoutTouchingThem) {
    // The last case begins with the genuine 16-byte header, and 16 + 4080 makes 4096 bytes. The s
    // suffix keeps the header's closing zero byte, which a plain C string would lose.
    const std::pair<const char*, std::string> cases[] = {
        {"text", "my other save game, please keep it\n"},
        {"binary", RandomBytes(8192, 1)},
        {"sqlite magic then garbage", "SQLite format 3\0"s + RandomBytes(4080, 2)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        test::WriteFile(file_, bytes);
        ExpectOpenFails(file_);
        EXPECT_EQ(test::ReadFile(file_), bytes);
        // A refused open must not leave a journal or other side file next to the user's file
        // either.
        EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"profile.db"});
    }
}

TEST_F(SqlitePrefStoreTest, RefusesOtherDatabasesWithoutTouchingThem) {
    const std::string ours = kOurTable;
    // The last three cases each get one thing wrong: the application id, the format version, or
    // the table under correct marks. Neither the marks nor the table is enough alone.
    const std::pair<const char*, std::string> cases[] = {
        {"another program's table",
         "CREATE TABLE settings(name TEXT, value TEXT);"
         "INSERT INTO settings VALUES('volume', '7');"},
        {"prefs with other columns",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('a', "
         "'b');"},
        {"our table, another application id",
         ours + "PRAGMA application_id = 42; PRAGMA user_version = 1;"},
        {"our table, newer format",
         ours + "PRAGMA application_id = 1212960838; PRAGMA user_version = 2;"},
        {"our marks, other table",
         "CREATE TABLE other(x); PRAGMA application_id = 1212960838; PRAGMA user_version = 1;"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        // RunSql adds to whatever the file holds, so tables from the previous case would otherwise
        // carry over into this one.
        fs::remove(file_);
        RunSql(file_, sql);
        const std::string before = test::ReadFile(file_);
        ExpectOpenFails(file_, "not a Heistline preference store");
        EXPECT_EQ(test::ReadFile(file_), before);
    }
}

TEST_F(SqlitePrefStoreTest, DamagedEntriesThrowNamingFileAndKey) {
    // The stored value is the integer 500. The first three cases replace it with text, a number
    // too large and a blob; 4294967296 is 2^32, which would turn into 0 if it were cut to 32 bits.
    // The last two leave 500 alone and change only the type number beside it.
    const char* damages[] = {
        "UPDATE prefs SET value = 'five' WHERE key = 'CashEarned'",
        "UPDATE prefs SET value = 4294967296 WHERE key = 'CashEarned'",
        "UPDATE prefs SET value = x'00ff' WHERE key = 'CashEarned'",
        "UPDATE prefs SET type = 7 WHERE key = 'CashEarned'",
        "UPDATE prefs SET type = 2 WHERE key = 'CashEarned'",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        fs::remove(file_);
        SqlitePrefStore::Open(file_)->Set("CashEarned", 500);
        // Another program may have left the file with a rollback journal: a refused file keeps
        // it, header and all.
        RunSql(file_, "PRAGMA journal_mode = DELETE");
        RunSql(file_, damage);
        const std::string before = test::ReadFile(file_);
        ExpectOpenFails(file_, "'CashEarned'");
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files.
        EXPECT_TRUE(test::ReadFile(file_) == before) << "the refused file was changed";
    }
}

TEST_F(SqlitePrefStoreTest, ASecondOpenOfAStoreInUseIsRefusedNamingTheProcess) {
    const auto first = SqlitePrefStore::Open(file_);
    first->Set("Cash", 100);
    // The holder here is this very process, so a lock that shuts out only other processes would
    // not pass.
    ExpectOpenFails(file_, "in use by process " + std::to_string(::getpid()));
    // The first goes on, and once it is closed the store opens again.
    first->Set("Cash", 200);
    EXPECT_EQ(std::get<std::int32_t>(*first->Get("Cash")), 200);
    const_cast<std::unique_ptr<SqlitePrefStore>&>(first).reset();
    EXPECT_EQ(std::get<std::int32_t>(*SqlitePrefStore::Open(file_)->Get("Cash")), 200);
}

TEST_F(SqlitePrefStoreTest, AStoreInUseByAnotherProcessIsRefused) {
    // The pipe orders the two processes: the child sends a byte once it holds the store, and the
    // parent tries to open the file only after that.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = SqlitePrefStore::Open(file_);
        store->Set("Cash", 100);
        // The child ends by SIGKILL and never closes its store, so the final check for 100 depends
        // on this commit.
        store->Commit();
        (void)!::write(ready[1], "x", 1);
        ::pause();
        std::_Exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ExpectOpenFails(file_, "in use by process " + std::to_string(child));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The lock goes with the process that held it.
    EXPECT_EQ(std::get<std::int32_t>(*SqlitePrefStore::Open(file_)->Get("Cash")), 100);
}

TEST_F(SqlitePrefStoreTest, ChangesAreReadAtOnceAndReachTheFileTogetherAtTheCommit) {
    const auto store = SqlitePrefStore::Open(file_);
    store->Set("CashEarned", 700);
    store->Set("Gone", 1);
    store->Commit();
    using Rows = std::vector<std::string>;
    ASSERT_EQ(test::RowsOnDisk(file_), (Rows{"CashEarned=700", "Gone=1"}));

    // Two writes to one key leave only the later one, 61, and the deletion hides a key that the
    // file still holds until the commit.
    store->Set("CashEarned", 800);
    store->Set("DiamondsEarned", 60);
    store->Set("DiamondsEarned", 61);
    store->DeleteKey("Gone");
    EXPECT_EQ(store->Get("CashEarned"), PrefValue{800});
    EXPECT_EQ(store->Get("DiamondsEarned"), PrefValue{61});
    EXPECT_FALSE(store->HasKey("Gone"));
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_EQ(test::RowsOnDisk(file_), (Rows{"CashEarned=700", "Gone=1"}))
        << "written before the commit";
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_EQ(test::RowsOnDisk(file_), (Rows{"CashEarned=800", "DiamondsEarned=61"}));

    // Emptying the store and writing again in the same frame keeps only the new writes.
    store->Set("Kept", 1);
    // Drops the pending Kept as well as the two committed rows. Dropped is then written and
    // deleted again, so CashEarned=5 is the only row left to commit.
    store->DeleteAll();
    store->Set("CashEarned", 5);
    store->Set("Dropped", 2);
    store->DeleteKey("Dropped");
    store->Commit();
    EXPECT_EQ(test::RowsOnDisk(file_), (Rows{"CashEarned=5"}));
}

TEST_F(SqlitePrefStoreTest, AWriteOfTheValueTheFileHoldsIsNoChange) {
    {
        const auto store = SqlitePrefStore::Open(file_);
        store->Set("SelectedMask", 2);
        store->Set("Volume", 0.0);
        store->Commit();
        store->Set("SelectedMask", 2);
        store->Set("Volume", 0.0);
        EXPECT_FALSE(store->HasPendingChanges());
        // A float is the same only bit for bit, and a type change is a change.
        store->Set("Volume", -0.0);
        // The same digit as text: the type takes part in the comparison, not just the look of the
        // value.
        store->Set("SelectedMask", "2"s);
        EXPECT_TRUE(store->HasPendingChanges());
    }
    const auto reopened = SqlitePrefStore::Open(file_);
    // With ==, -0.0 equals 0.0, so a plain comparison could not tell whether the sign was saved.
    EXPECT_TRUE(test::SameValue(*reopened->Get("Volume"), PrefValue{-0.0}));
    EXPECT_EQ(reopened->Get("SelectedMask"), PrefValue{"2"s});
}

TEST_F(SqlitePrefStoreTest, ClosingSavesWhatWasNotCommitted) {
    // There is no Commit here; the temporary is destroyed at the end of the statement, and that
    // has to write the pending change.
    SqlitePrefStore::Open(file_)->Set("CashEarned", 900);
    EXPECT_EQ(test::RowsOnDisk(file_), std::vector<std::string>{"CashEarned=900"});
}

TEST_F(SqlitePrefStoreTest, CorruptPagesThrow) {
    {
        const auto store = SqlitePrefStore::Open(file_);
        // 200 values of 100 bytes come to 20,000 bytes, so that the table spreads beyond the first
        // page.
        for (int i = 0; i < 200; ++i) store->Set("Key" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = test::ReadFile(file_);
    // The page size sits big-endian at offset 16; everything after the first page is table data.
    const std::size_t pageSize =
        (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    // Header bytes 0x10 0x00, for example, give a page size of 4096. A file no longer than one
    // page would leave the next step nothing to damage.
    ASSERT_GT(bytes.size(), pageSize);
    // The first page keeps its header, so the file still presents itself as a SQLite database and
    // the damage lies only in the later pages.
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(pageSize), bytes.end(), '\xa5');
    bytes[18] = bytes[19] = 1;  // as a rollback-journal file: nothing may switch it to WAL
    test::WriteFile(file_, bytes);
    ExpectOpenFails(file_);
    EXPECT_TRUE(test::ReadFile(file_) == bytes) << "the refused file was changed";
}

// A per-process file size limit stands in for a full disk. It runs in a child process so the
// limit cannot leak into other tests; every broken promise exits with its own message.
[[noreturn]] void FillUntilAWriteFails(const fs::path& file) {
    // The test sees this child only through its exit status and stderr, so each check ends the
    // process with status 1 instead of using a test assertion.
    const auto fail = [](const char* what) {
        std::fprintf(stderr, "%s\n", what);
        std::_Exit(1);
    };
    auto store = SqlitePrefStore::Open(file);
    // Stays pending until the first commit in the loop, which saves it together with Big0.
    store->Set("PlayerRank", "LV.1"s);

    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    // By default SIGXFSZ kills a process that writes past the limit. When it is ignored, the write
    // fails with an error that the store can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Only the soft limit is lowered, so that the process may raise it again later.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);

    // A file of 65,536 bytes has room for at most 16 values of 4000 bytes, so 1000 rounds are far
    // more than it takes to hit the limit.
    const std::string big(4000, 'x');
    int failed = -1;
    for (int i = 0; i < 1000 && failed < 0; ++i) {
        try {
            store->Set("Big" + std::to_string(i), big);
            store->Commit();
        } catch (const PrefStoreError& error) {
            // Ends the loop at the first failure. Every lower index had its Commit return, so
            // those values count as acknowledged and are checked at the end.
            failed = i;
            if (std::string(error.what()).find(file.string()) == std::string::npos) {
                fail("the error does not name the file");
            }
        }
    }
    if (failed < 0) fail("no write failed under a 64 KB file size limit");
    const std::string failedKey = "Big" + std::to_string(failed);
    // A commit that throws must also take back the pending change, or Get would report a value
    // that the file does not hold.
    if (store->HasKey(failedKey)) fail("the failed write is visible");
    if (store->Get("PlayerRank") != PrefValue{"LV.1"s}) fail("an earlier value was lost");

    // From here writes can succeed again, and the same open store has to carry on after its
    // failure.
    setrlimit(RLIMIT_FSIZE, &original);
    store->Set("CashEarned", 600);
    // The close saves CashEarned, and it has to come before the Open below, which would be refused
    // while this store is in use.
    store.reset();
    store = SqlitePrefStore::Open(file);
    if (store->HasKey(failedKey)) fail("the failed write reached the file");
    if (store->Get("CashEarned") != PrefValue{600}) fail("the write after the failure was lost");
    if (store->Get("PlayerRank") != PrefValue{"LV.1"s}) fail("an earlier value was lost on disk");
    for (int i = 0; i < failed; ++i) {
        if (store->Get("Big" + std::to_string(i)) != PrefValue{big})
            fail("an acknowledged write was lost");
    }
    std::_Exit(0);
}

TEST_F(SqlitePrefStoreTest, FailedWriteThrowsAndChangesNothing) {
    // The function never returns, so the child leaves without running the fixture's cleanup; the
    // scratch folder stays the parent's to remove.
    EXPECT_EXIT(FillUntilAWriteFails(file_), ::testing::ExitedWithCode(0), "");
}

std::string KeyFor(std::int32_t index) {
    return "k" + std::to_string(index);
}

// Depends on the index alone, so the parent can work out what the child wrote. The types take
// turns: 3 gives the integer 21, 4 gives 4.5, and 5 gives "value 5" followed by 200 dots.
PrefValue ValueFor(std::int32_t index) {
    switch (index % 3) {
        case 0:
            return index * 7;
        case 1:
            return index + 0.5;
        default:
            return "value " + std::to_string(index) + std::string(200, '.');
    }
}

// Writes k0, k1, ... and sends each index down the pipe once its commit has returned.
[[noreturn]] void WriteUntilKilled(const fs::path& file, int acknowledgements) {
    // No exception may leave this function, or the forked child would go on running its copy of
    // the test. Exit codes 2 and 3 also show the parent that the child was not ended by the
    // signal.
    try {
        const auto store = SqlitePrefStore::Open(file);
        for (std::int32_t i = 0; i < 1'000'000; ++i) {
            store->Set(KeyFor(i), ValueFor(i));
            store->Commit();
            // Sent only after Commit has returned, so an index in the pipe is a promise that its
            // value is saved.
            if (write(acknowledgements, &i, sizeof i) != sizeof i) std::_Exit(3);
        }
    } catch (...) {
        std::_Exit(2);
    }
    std::_Exit(0);
}

// Reads one whole index; false at end of stream.
bool ReadIndex(int fd, std::int32_t& index) {
    char* out = reinterpret_cast<char*>(&index);
    std::size_t got = 0;
    // A read from a pipe may return fewer bytes than asked for, so the loop gathers them until the
    // index is whole. An interrupted read is tried again; zero means that every write end is
    // closed.
    while (got < sizeof index) {
        const ssize_t n = read(fd, out + got, sizeof index - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Owns a forked child, so that an ASSERT that leaves the test early still kills and reaps it.
// Copies are barred because two owners would both signal and wait for the same process id.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        // The check matters: kill with -1, the value left after a wait, would signal every process
        // this user may signal.
        if (pid_ > 0) KillAndWait();
    }
    // The wait status of the killed child.
    int KillAndWait() {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

TEST_F(SqlitePrefStoreTest, AcknowledgedWritesSurviveAKilledProcess) {
    for (const std::int32_t killAfter : {1, 40, 300}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " acknowledgements");
        // Each round has its own file, so no entries from an earlier round can hide a loss.
        const fs::path file = dir_.path() / ("killed-" + std::to_string(killAfter) + ".db");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            WriteUntilKilled(file, pipeFds[1]);
        }
        // The parent must give up its copy of the write end. While it stayed open, the drain after
        // the kill would never see the end of the stream and would hang.
        close(pipeFds[1]);
        ChildProcess child(pid);

        std::int32_t last = -1;
        std::int32_t index = 0;
        // Indices start at 0, so 40 acknowledgements have arrived once last is 39.
        while (last + 1 < killAfter) {
            ASSERT_TRUE(ReadIndex(pipeFds[0], index)) << "the writer stopped early";
            ASSERT_EQ(index, last + 1);
            last = index;
        }
        const int status = child.KillAndWait();
        // Indices already in the pipe were acknowledged before the kill, so they count as well.
        while (ReadIndex(pipeFds[0], index)) last = index;
        close(pipeFds[0]);
        // Makes sure the writer was cut off by the kill and had not already ended by itself with
        // an error code.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        const auto store = SqlitePrefStore::Open(file);
        for (std::int32_t i = 0; i <= last; ++i) {
            const auto value = store->Get(KeyFor(i));
            ASSERT_TRUE(value.has_value()) << KeyFor(i) << " lost; last acknowledged " << last;
            ASSERT_TRUE(test::SameValue(*value, ValueFor(i))) << KeyFor(i);
        }
        // Only the write in flight at the kill may have landed without its acknowledgement.
        const auto all = store->All();
        // If last is 39, then k0 to k39 make 40 entries and one write in flight makes 41, which is
        // last + 2.
        EXPECT_LE(all.size(), static_cast<std::size_t>(last) + 2);
    }
}

}  // namespace
}  // namespace hl
