// Behaviour every preference backend shares. Each check runs on the live store and again after a
// reopen, which for the file backend means only what reached the file is seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PrefTestSupport.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, PrefValue>>;
using namespace std::string_literals;

// Backend policies like this one give the fixture its two static hooks: Open makes a store, Reopen
// swaps it for one that sees only what was kept. The memory store ignores the path.
struct MemoryBackend {
    static std::unique_ptr<PrefStore> Open(const fs::path&) {
        return std::make_unique<MemoryPrefStore>();
    }
    // Nothing outlives a memory store, so a new one would be empty. Keeping the same object lets
    // the checks after a reopen simply run again on it.
    static void Reopen(std::unique_ptr<PrefStore>&, const fs::path&) {}
};

struct SqliteBackend {
    static std::unique_ptr<PrefStore> Open(const fs::path& file) {
        return SqlitePrefStore::Open(file);
    }
    static void Reopen(std::unique_ptr<PrefStore>& store, const fs::path& file) {
        // Closing comes first because it saves pending writes. Assigning directly would open the
        // new store while the old one still held the file.
        store.reset();
        store = SqlitePrefStore::Open(file);
    }
};

// Supplies the suffix for the typed tests' names. Every type but MemoryBackend is called "Sqlite",
// so a third backend needs its own branch.
struct BackendNames {
    template <typename Backend>
    static std::string GetName(int) {
        return std::is_same_v<Backend, MemoryBackend> ? "Memory" : "Sqlite";
    }
};

// For failure messages only: std::to_string prints six decimals, so 4.9e-324 shows as 0.000000 and
// two different floats can look alike.
std::string Describe(const PrefValue& value) {
    switch (value.index()) {
        case 0:
            return "int " + std::to_string(std::get<0>(value));
        case 1:
            return "float " + std::to_string(std::get<1>(value));
        default:
            return "string \"" + std::get<2>(value) + "\"";
    }
}

template <typename Backend>
class PrefStoreContract : public ::testing::Test {
protected:
    PrefStore& store() { return *store_; }
    // Leaves the fixture on the reopened store, so later writes in a test go there. With SQLite, a
    // reference taken from store() earlier dangles.
    PrefStore& Reopened() {
        Backend::Reopen(store_, file_);
        return *store_;
    }

    // `expected` is sorted by key: All() must list exactly it, and each key must read back.
    static void ExpectHolds(const PrefStore& store, const Entries& expected) {
        const Entries all = store.All();
        // Guards the indexing of `all` below. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(all.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& [key, value] = expected[i];
            EXPECT_EQ(all[i].first, key);
            // Plain == would reject NaN against itself and accept 0.0 for -0.0.
            EXPECT_TRUE(test::SameValue(all[i].second, value))
                << Describe(all[i].second) << " listed for " << key;
            const auto read = store.Get(key);
            ASSERT_TRUE(read.has_value()) << key;
            EXPECT_TRUE(test::SameValue(*read, value)) << Describe(*read) << " read for " << key;
            EXPECT_TRUE(store.HasKey(key)) << key;
        }
    }

    void ExpectHoldsNowAndAfterReopen(const Entries& expected) {
        {
            // The braces end the "live" trace before the second pass, so a failure names just one
            // of the two.
            SCOPED_TRACE("live");
            ExpectHolds(store(), expected);
        }
        SCOPED_TRACE("reopened");
        ExpectHolds(Reopened(), expected);
    }

    // Declaration order matters: the path needs the folder and the store needs the path.
    // Destruction runs in reverse, closing the store before the folder object goes.
    test::ScratchDir dir_;
    fs::path file_ = dir_.path() / "profile.db";
    std::unique_ptr<PrefStore> store_ = Backend::Open(file_);
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(PrefStoreContract, Backends, BackendNames);

TYPED_TEST(PrefStoreContract, AbsentKeysReadAsNothing) {
    EXPECT_FALSE(this->store().Get("CashEarned").has_value());
    EXPECT_FALSE(this->store().HasKey("CashEarned"));
    EXPECT_TRUE(this->store().All().empty());

    this->store().Set("Vest2", 1);
    const auto expectOnlyVest2 = [](const PrefStore& store) {
        // Near misses of "Vest2": a prefix, a longer key, other case, a trailing space, nothing,
        // and a trailing NUL. The s suffix keeps that NUL, making six bytes; a plain literal would
        // turn into "Vest2" itself.
        for (const std::string& key : {"Vest"s, "Vest20"s, "vest2"s, "Vest2 "s, ""s, "Vest2\0"s}) {
            EXPECT_FALSE(store.Get(key).has_value()) << '"' << key << '"';
            EXPECT_FALSE(store.HasKey(key)) << '"' << key << '"';
        }
        EXPECT_TRUE(store.HasKey("Vest2"));
    };
    expectOnlyVest2(this->store());
    expectOnlyVest2(this->Reopened());
}

TYPED_TEST(PrefStoreContract, ValuesAndKeysRoundTripExactly) {
    const std::string longText = [] {
        std::string text;
        for (int i = 0; text.size() < 4096; ++i)
            text += "line " + std::to_string(i) + " 'q' \"d\" ✓\n";
        return text;
    }();
    // "five" comes as int, float and string, so a backend that blurs types fails. The two NUL keys
    // differ only after the NUL; cutting them there would merge them and leave All() one entry
    // short.
    const Entries cases = {
        {"int zero", 0},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"five as int", 5},
        {"five as float", 5.0},
        {"five as string", "5"s},
        {"float tenth", 0.1},
        {"float negative zero", -0.0},
        {"float subnormal", 4.9e-324},
        {"float largest", std::numeric_limits<double>::max()},
        {"float infinity", -std::numeric_limits<double>::infinity()},
        {"float nan", std::numeric_limits<double>::quiet_NaN()},
        {"string empty", ""s},
        {"string NULL", "NULL"s},
        {"string unicode", "Ünïcødé ✓ 🎲 ключ"s},
        {"string with nul", "a\0b"s},
        {"string long", longText},
        {"string injection", "x'); DROP TABLE prefs;--"s},
        {"a'; DROP TABLE prefs;--", 1},
        {"\"quoted\" 'key'", 2},
        {"100%_match*?", 3},
        {"ключ-🔑", 4},
        {"", 5},
        {"nul\0key"s, 6},
        {"nul\0kez"s, 7},
        {"tab\tnew\nline", 8},
        {std::string(300, 'k'), 9},
    };
    for (const auto& [key, value] : cases) this->store().Set(key, value);

    Entries sorted = cases;
    // std::string compares bytes as unsigned, so non-ASCII keys sort after ASCII ones, as All()
    // must list them.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    this->ExpectHoldsNowAndAfterReopen(sorted);
}

TYPED_TEST(PrefStoreContract, OverwriteReplacesValueAndType) {
    // Each value replaces one of another type, and from the second on the overwrite lands on a
    // store that was just reopened.
    for (const PrefValue& value :
         {PrefValue{5}, PrefValue{"five"s}, PrefValue{2.5}, PrefValue{""s}, PrefValue{-7}}) {
        SCOPED_TRACE(Describe(value));
        this->store().Set("PlayerRank", value);
        this->ExpectHoldsNowAndAfterReopen({{"PlayerRank", value}});
    }
}

TYPED_TEST(PrefStoreContract, AllIsSortedByKeyBytes) {
    // By bytes, "B" (0x42) precedes "a" (0x61), "a0" precedes "aa", and "é" (first byte 0xC3)
    // follows "~" (0x7E). A case-blind or locale order would fail.
    for (const char* key : {"b", "é", "a", "~", "B", "aa", "", "a0"}) this->store().Set(key, 1);
    this->ExpectHoldsNowAndAfterReopen(
        {{"", 1}, {"B", 1}, {"a", 1}, {"a0", 1}, {"aa", 1}, {"b", 1}, {"~", 1}, {"é", 1}});
}

TYPED_TEST(PrefStoreContract, DeleteKeyRemovesOnlyThatKey) {
    this->store().Set("Mask", 1);
    this->store().Set("Mask1", 2);
    this->store().Set("Mask10", 3);
    this->store().DeleteKey("Mask1");
    // Deleting an absent key must neither throw nor disturb the others.
    this->store().DeleteKey("never written");
    this->ExpectHoldsNowAndAfterReopen({{"Mask", 1}, {"Mask10", 3}});

    // A deleted key can return, here with a different type than before.
    this->store().Set("Mask1", "back"s);
    this->ExpectHoldsNowAndAfterReopen({{"Mask", 1}, {"Mask1", "back"s}, {"Mask10", 3}});
}

TYPED_TEST(PrefStoreContract, DeleteAllEmptiesTheStore) {
    this->store().Set("CashEarned", 500);
    this->store().Set("PlayerRank", "LV.1"s);
    this->store().DeleteAll();
    this->ExpectHoldsNowAndAfterReopen({});

    // The emptied store must still take writes, and the old keys must not come back with them.
    this->store().Set("Day", 3);
    this->ExpectHoldsNowAndAfterReopen({{"Day", 3}});
}

}  // namespace
}  // namespace hl
