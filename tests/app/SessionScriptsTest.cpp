// The scripted sessions of the missions, the menu and the vehicles (tests/data/scripts/mission,
// .../menu and .../vehicles), each played through the program against the game's own content:
// every one of them must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/ProgramRun.h"

namespace hl {
namespace {

using test::ProgramResult;
using test::ProgramRun;
using test::TestData;

std::vector<std::string> SessionScripts() {
    std::vector<std::string> names;  // "folder/name", without the extension
    for (const char* folder : {"mission", "menu", "vehicles"})
        for (const auto& entry :
             std::filesystem::directory_iterator(TestData(std::string("scripts/") + folder)))
            if (entry.path().extension() == ".json")
                names.push_back(std::string(folder) + "/" + entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SessionScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SessionScriptTest, Passes) {
    const std::string script = TestData("scripts/" + GetParam() + ".json");
    ProgramRun program;
    const ProgramResult result = program.Run({"run", script});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionScriptTest, ::testing::ValuesIn(SessionScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '/', '_');
                             return name;
                         });

}  // namespace
}  // namespace hl
