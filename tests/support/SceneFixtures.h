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

#include "support/ScratchDir.h"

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

// A scratch folder of scene files.
class SceneScratch : public ScratchDir {
public:
    SceneScratch() : ScratchDir("scenes") {}
    // Writes scenes/<name>.json and returns its path.
    std::filesystem::path AddScene(const std::string& name, const std::string& text) const {
        std::filesystem::path file = path() / "scenes" / (name + ".json");
        WriteFile(file, text);
        return file;
    }
};

}  // namespace hl::test
