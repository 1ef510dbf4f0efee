// A program that writes the profile is killed (SIGKILL) at random moments, again and again, each
// new one going on from what the last left. After every kill the file passes SQLite's integrity
// check and holds exactly the profile as it was after one whole frame: the last frame the program
// acknowledged, or the one after it when the kill came between its commit and its acknowledgement.
//
// The storm lasts 3 seconds; HEISTLINE_CRASH_STORM_SECONDS sets another length (`make crash-storm`
// runs it for two minutes).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePrefStore.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using Rows = std::map<std::string, std::string>;  // key → value as SQLite prints it

constexpr int kSlots = 16;

std::string SlotKey(int frame) {
    return "Slot" + std::to_string(frame % kSlots);
}

// Frame n of the profile's life: a key written twice in the frame (its first value must never
// reach the file), one of sixteen slots, and a text. Every other frame writes nothing, as most of
// a game's frames do (the store folds its log back in such frames).
class StormWriter : public Component {
    HL_COMPONENT(StormWriter)

    void Update() override {
        quiet_ = !quiet_;
        if (quiet_) return;
        const int frame = PlayerPrefs::GetInt("Frame") + 1;
        PlayerPrefs::SetInt("Frame", -1);
        PlayerPrefs::SetInt(SlotKey(frame), frame);
        PlayerPrefs::SetString("Rank", "frame " + std::to_string(frame));
        PlayerPrefs::SetInt("Frame", frame);
    }

private:
    bool quiet_ = false;
};
HL_REFLECT(StormWriter, Component) {}

// The profile after frame n, whoever wrote the frames before it.
Rows AfterFrame(int frame) {
    Rows rows;
    if (frame == 0) return rows;
    rows["Frame"] = std::to_string(frame);
    rows["Rank"] = "frame " + std::to_string(frame);
    for (int earlier = std::max(1, frame - kSlots + 1); earlier <= frame; ++earlier)
        rows[SlotKey(earlier)] = std::to_string(earlier);
    return rows;
}

// Plays frames on the profile, sending each frame's number down the pipe once the frame (and so
// its commit) has returned. Exits only when killed, or with 2 when the profile cannot be played.
[[noreturn]] void PlayUntilKilled(const fs::path& file, int acknowledgements) {
    try {
        const auto store = SqlitePrefStore::Open(file);
        EngineOptions options;
        options.prefs = store.get();
        Engine engine(std::move(options));
        engine.activeScene().CreateObject("Writer").AddComponent<StormWriter>();
        std::int32_t sent = PlayerPrefs::GetInt("Frame");
        while (true) {
            engine.Frame(1.0 / 60.0);
            const std::int32_t frame = PlayerPrefs::GetInt("Frame");
            if (frame == sent) continue;  // a frame before the writer's first update
            if (write(acknowledgements, &frame, sizeof frame) != sizeof frame) std::_Exit(3);
            sent = frame;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the writer stopped: %s\n", error.what());
    }
    std::_Exit(2);
}

// The file as another program finds it: SQLite's verdict on it and its rows. Closed without a
// checkpoint, so the log the killed writer left stays for the next writer to take up.
struct Inspection {
    std::string integrity;
    Rows rows;
};

Inspection Inspect(const fs::path& file) {
    Inspection found;
    if (!fs::exists(file)) {  // the writer was killed before it made the file
        found.integrity = "ok";
        return found;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK) {
        found.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return found;
    }
    const auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            found.integrity += std::string(sql) + ": " + sqlite3_errmsg(db);
            return;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
        sqlite3_finalize(statement);
    };
    const auto text = [](sqlite3_stmt* statement, int column) {
        const auto* bytes = sqlite3_column_text(statement, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes)) : std::string();
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { found.integrity += text(s, 0); });
    // A writer killed while creating the file may leave it without the table: an empty profile.
    bool hasTable = false;
    each("SELECT 1 FROM sqlite_schema WHERE name = 'prefs'",
         [&](sqlite3_stmt*) { hasTable = true; });
    if (hasTable)
        each("SELECT key, value FROM prefs",
             [&](sqlite3_stmt* s) { found.rows[text(s, 0)] = text(s, 1); });
    sqlite3_close(db);
    return found;
}

bool ReadFrame(int fd, std::int32_t& frame) {
    char* out = reinterpret_cast<char*>(&frame);
    std::size_t got = 0;
    while (got < sizeof frame) {
        const ssize_t n = read(fd, out + got, sizeof frame - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

double StormSeconds() {
    const char* text = std::getenv("HEISTLINE_CRASH_STORM_SECONDS");
    const double seconds = text ? std::atof(text) : 0;
    return seconds > 0 ? seconds : 3;
}

TEST(ProfileCrashStormTest, EveryKillLeavesAWholeFileWithEveryAcknowledgedFrame) {
    test::ScratchDir dir;
    const fs::path file = dir.path() / "profile.db";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // From killing the writer while it opens the file to letting it play some frames.
    std::uniform_int_distribution<int> killAfterMicros(0, 25'000);

    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(StormSeconds());
    std::int32_t acknowledged = 0;
    int kills = 0;
    while (std::chrono::steady_clock::now() < end) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            PlayUntilKilled(file, pipeFds[1]);
        }
        close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros(random)));
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ++kills;
        std::int32_t frame = 0;
        while (ReadFrame(pipeFds[0], frame)) {
            ASSERT_EQ(frame, acknowledged + 1) << "a frame was acknowledged out of turn";
            acknowledged = frame;
        }
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;

        const Inspection found = Inspect(file);
        ASSERT_EQ(found.integrity, "ok") << "after kill " << kills;
        const auto saved = found.rows.find("Frame");
        const int savedFrame = saved == found.rows.end() ? 0 : std::stoi(saved->second);
        ASSERT_TRUE(savedFrame == acknowledged || savedFrame == acknowledged + 1)
            << "after kill " << kills << " the file holds frame " << savedFrame << ", "
            << acknowledged << " acknowledged";
        ASSERT_EQ(found.rows, AfterFrame(savedFrame))
            << "after kill " << kills << ", frame " << savedFrame << " is not whole";
        // The frame that landed unacknowledged is the next writer's starting point.
        acknowledged = savedFrame;
    }
    ASSERT_GT(acknowledged, 0) << "no writer got to play a frame in " << kills << " kill(s)";
    std::printf("%d writer(s) killed, %d frame(s) saved\n", kills, acknowledged);

    // And the store itself takes the file up again.
    const auto store = SqlitePrefStore::Open(file);
    EXPECT_EQ(store->Get("Frame"), PrefValue{acknowledged});
    EXPECT_EQ(store->Get("Rank"), PrefValue{"frame " + std::to_string(acknowledged)});
}

}  // namespace
}  // namespace hl
