// Shared by the scene file tests: where the example scene lives, and a private scratch folder of
// scene files per test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace hl::test {

inline std::filesystem::path TestDataDir() {
    return HEISTLINE_TEST_DATA;
}
inline std::filesystem::path ExampleScenePath() {
    return TestDataDir() / "scenes" / "Example.json";
}
inline std::filesystem::path SceneFormatDoc() {
    return TestDataDir().parent_path().parent_path() / "docs" / "scene-format.md";
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

class SceneScratch {
public:
    SceneScratch() {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / "scenes-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    SceneScratch(const SceneScratch&) = delete;
    SceneScratch& operator=(const SceneScratch&) = delete;
    ~SceneScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Writes scenes/<name>.json and returns its path.
    std::filesystem::path AddScene(const std::string& name, const std::string& text) const {
        std::filesystem::path file = path_ / "scenes" / (name + ".json");
        WriteText(file, text);
        return file;
    }

private:
    std::filesystem::path path_;
};

}  // namespace hl::test
