// Scene files past the limits a scene may reach: arrays and objects nested past what the reader
// takes, objects nested past the deepest hierarchy, whether written in one file, through included
// files or through template instances. Each is refused with the file and place, never walked
// until the stack runs out.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/JsonText.h"
#include "platform/data/SceneFile.h"
#include "support/SceneFixtures.h"

namespace hl::test {
namespace {

// `levels` objects, each the only child of the one before, the deepest named "Bottom" and
// holding `bottom` (an object's keys) when given.
std::string Chain(int levels, const std::string& bottom = R"("name": "Bottom")") {
    std::string text;
    for (int i = 1; i < levels; ++i)
        text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    text += "{" + bottom + "}";
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

// The pointer of the children list of the object at `level` of the chain in /objects/0.
std::string ChildrenAt(int level) {
    std::string pointer = "/objects/0";
    for (int i = 1; i < level; ++i) pointer += "/children/0";
    return pointer + "/children";
}

std::vector<SceneIssue> IssuesOf(const std::filesystem::path& file) {
    try {
        (void)SceneBlueprint::FromFile(file);
    } catch (const SceneFileError& e) {
        return e.issues;
    }
    return {};
}

TEST(SceneLimitsTest, ArraysNestedPastTheReadersLimitAreRefusedWhereTheLimitIsPassed) {
    std::string text =
        R"({"objects": [{"name": "A", "components": [{"type": "X", "fields": {"v": )";
    const int opened = 6;  // the arrays and objects opened so far
    for (int i = 0; i < 30000; ++i) text += "[";
    try {
        (void)ParseJsonText(text, "deep.json");
        FAIL() << "nesting past the limit was read";
    } catch (const SceneFileError& e) {
        ASSERT_EQ(e.issues.size(), 1u) << e.what();
        EXPECT_EQ(e.issues[0].file, "deep.json");
        std::string pointer = "/objects/0/components/0/fields/v";
        for (int i = opened; i < kMaxJsonDepth; ++i) pointer += "/0";
        EXPECT_EQ(e.issues[0].pointer, pointer);
        EXPECT_NE(e.issues[0].message.find("nest more than 1024 levels"), std::string::npos)
            << e.what();
    }
}

TEST(SceneLimitsTest, ObjectsNestAtMostTheDeepestHierarchy) {
    SceneScratch content;
    const int limit = SceneBlueprint::kMaxObjectDepth;
    EXPECT_TRUE(
        IssuesOf(content.AddScene("Deepest", R"({"objects": [)" + Chain(limit) + "]}")).empty());
    const std::vector<SceneIssue> issues =
        IssuesOf(content.AddScene("TooDeep", R"({"objects": [)" + Chain(limit + 1) + "]}"));
    ASSERT_EQ(issues.size(), 1u) << SceneFileError(issues).what();
    EXPECT_EQ(issues[0].pointer, ChildrenAt(limit));
    EXPECT_EQ(issues[0].message, "objects nest more than 256 levels deep");
}

TEST(SceneLimitsTest, TheDepthIsCountedAcrossIncludedFiles) {
    SceneScratch content;
    const int limit = SceneBlueprint::kMaxObjectDepth;
    // 200 levels here and 100 in the included file: the included file is where it goes too deep.
    const std::filesystem::path scene = content.AddScene(
        "Scene", R"({"objects": [)" +
                     Chain(200, R"("name": "Joint", "children": [{"include": "p/Part.json"}])") +
                     "]}");
    WriteFile(content.path() / "scenes" / "p" / "Part.json",
              R"({"objects": [)" + Chain(100) + "]}");
    const std::vector<SceneIssue> issues = IssuesOf(scene);
    ASSERT_EQ(issues.size(), 1u) << SceneFileError(issues).what();
    EXPECT_EQ(issues[0].file, (content.path() / "scenes" / "p" / "Part.json").string());
    EXPECT_EQ(issues[0].pointer, ChildrenAt(limit - 200));
}

TEST(SceneLimitsTest, AnInstanceMayNotMakeObjectsNestTooDeep) {
    SceneScratch content;
    // A template 200 levels deep, placed at level 100.
    const std::string templates = R"("templates": [)" + Chain(200) + "]";
    const std::vector<SceneIssue> issues = IssuesOf(content.AddScene(
        "Scene", "{" + templates + R"(, "objects": [)" +
                     Chain(100, R"("name": "Joint", "children": [{"template": "L1"}])") + "]}"));
    ASSERT_EQ(issues.size(), 1u) << SceneFileError(issues).what();
    EXPECT_EQ(issues[0].pointer, ChildrenAt(100) + "/0/template");
    EXPECT_NE(issues[0].message.find("nest 300 levels deep, more than 256"), std::string::npos)
        << issues[0].message;
}

TEST(SceneLimitsTest, CheckGoesOnPastAFileThatCannotBeReadAndNamesEveryFault) {
    SceneScratch content;
    content.AddScene("A", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
    content.AddScene("B", R"({"objects": [{"name": "B", "active": "yes"}]})");
    content.AddScene("C", "[" + std::string(40000, '['));
    const std::vector<SceneIssue> issues = CheckContent(content.path());
    ASSERT_EQ(issues.size(), 3u) << SceneFileError(issues).what();
    EXPECT_EQ(issues[0].file, (content.path() / "scenes" / "A.json").string());
    EXPECT_EQ(issues[0].pointer, "/objects/0/position/0");
    EXPECT_EQ(issues[0].message,
              "line 1, column 41: the number 1e400 is beyond the range of a double");
    EXPECT_EQ(issues[1].pointer, "/objects/0/active");
    EXPECT_EQ(issues[2].file, (content.path() / "scenes" / "C.json").string());
}

}  // namespace
}  // namespace hl::test
