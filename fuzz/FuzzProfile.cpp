// Fuzzes the profile open path: the input is the profile file the SQLite preference store opens.
// Beyond crashes, sanitizer reports, leaks and hangs, it holds the store to what it promises:
// a file it refuses (PrefStoreError) is left byte for byte as it was, and a file it opens keeps
// what it held and takes a write that the next open reads back. Any other exception is a fault.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "FuzzFiles.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Removes the file and the log and index SQLite keeps beside it.
void RemoveStore(const fs::path& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(file.string() + suffix, ignored);
}

// Equal entries, a NaN float equal to a NaN.
bool SameEntries(const std::vector<std::pair<std::string, hl::PrefValue>>& a,
                 const std::vector<std::pair<std::string, hl::PrefValue>>& b) {
    const auto same = [](const auto& x, const auto& y) {
        if (x.first != y.first || x.second.index() != y.second.index()) return false;
        const auto* p = std::get_if<double>(&x.second);
        const auto* q = std::get_if<double>(&y.second);
        if (p && q && std::isnan(*p) && std::isnan(*q)) return true;
        return x.second == y.second;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "fuzz profile: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const hl::fuzz::FuzzFolder folder("heistline-fuzz-profile");
    const fs::path file = folder.path() / "profile.db";
    RemoveStore(file);
    hl::fuzz::WriteInput(file, data, size);
    const std::string given(reinterpret_cast<const char*>(data), size);

    std::vector<std::pair<std::string, hl::PrefValue>> held;
    try {
        const std::unique_ptr<hl::SqlitePrefStore> store = hl::SqlitePrefStore::Open(file);
        held = store->All();
        store->Set("FuzzKey", std::int32_t{7});
    } catch (const hl::PrefStoreError&) {
        if (Bytes(file) != given) Fault("a refused profile file was changed");
        RemoveStore(file);
        return 0;
    }
    try {
        const std::unique_ptr<hl::SqlitePrefStore> store = hl::SqlitePrefStore::Open(file);
        if (store->Get("FuzzKey") != hl::PrefValue(std::int32_t{7}))
            Fault("a written key was not read back");
        store->DeleteKey("FuzzKey");
        std::erase_if(held, [](const auto& entry) { return entry.first == "FuzzKey"; });
        if (!SameEntries(store->All(), held))
            Fault("the keys a profile held changed across a write");
    } catch (const hl::PrefStoreError&) {
        Fault("a profile the store opened and wrote could not be opened again");
    }
    RemoveStore(file);
    return 0;
}
