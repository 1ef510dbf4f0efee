// The scripted mission sessions in tests/data/scripts/mission, each played through the program
// against the game's own content: every one of them must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/ProgramRun.h"

namespace hl {
namespace {

using test::ProgramResult;
using test::ProgramRun;
using test::TestData;

std::vector<std::string> MissionScripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(TestData("scripts/mission")))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class MissionScriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MissionScriptTest, Passes) {
    const std::string script = TestData("scripts/mission/" + GetParam() + ".json");
    ProgramRun program;
    const ProgramResult result = program.Run({"run", script});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Sessions, MissionScriptTest, ::testing::ValuesIn(MissionScripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
}  // namespace hl
