// The content coverage report: what a small content folder uses and leaves unused, how the
// program prints it, and the game's own content against the list checked in beside the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "app/Coverage.h"
#include "app/ProgramRun.h"
#include "mission/CheckpointHandler.h"
#include "platform/data/SceneIssue.h"
#include "platform/data/TypeInfo.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

using test::ProgramResult;
using test::ProgramRun;
using test::TestData;

bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A row gives a name and whether the report should list it; `group` has to be one of the strings
// Group compares, and `why` is printed only when the row fails.
struct CoverageCase {
    const char* group;
    const char* name;
    bool unused;
    const char* why;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the one that holds
// CoverageCase. Without it, a failing row would be shown as the raw bytes of its pointers.
void PrintTo(const CoverageCase& c, std::ostream* os) {
    *os << c.group << " " << c.name;
}

// A group string that matches none of the three comparisons gets the relay events, so "relay
// event" is never compared. The result refers into `report`, which has to outlive it.
const std::vector<std::string>& Group(const CoverageReport& report, const std::string& group) {
    if (group == "component type") return report.componentTypes;
    if (group == "checkpoint action") return report.checkpointActions;
    if (group == "trigger tag") return report.triggerTags;
    return report.relayEvents;
}

class FixtureCoverageTest : public ::testing::TestWithParam<CoverageCase> {
protected:
    static const CoverageReport& Report() {
        // Built on the first call and shared by the rows that run in the same process, so the
        // folder is not read again for each; being const, it cannot carry changes from one row to
        // the next.
        static const CoverageReport report = ContentCoverage(TestData("coverage"));
        return report;
    }
};

TEST_P(FixtureCoverageTest, ListsWhatNoSceneUses) {
    const CoverageCase& c = GetParam();
    // A row with `unused` false passes whenever the name is absent from the list, be it in use or
    // no candidate at all, as with isOneShotSound.
    EXPECT_EQ(Lists(Group(Report(), c.group), c.name), c.unused) << c.why;
}

// Each group has rows of both kinds, so neither an empty list nor one that names everything would
// pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixtureCoverageTest,
    ::testing::Values(
        CoverageCase{"component type", "TriggerHandler", false, "placed on the player"},
        CoverageCase{"component type", "SphereCollider", false, "placed on a template"},
        CoverageCase{"component type", "CheckAI", true, "no scene places it"},
        CoverageCase{"component type", "Transform", false, "a scene file cannot add it"},
        CoverageCase{"checkpoint action", "isActivateNextCheckpoint", false, "ticked"},
        CoverageCase{"checkpoint action", "isMakeCall", false, "ticked in the other scene"},
        CoverageCase{"checkpoint action", "isSpawnEnemyWave", true, "ticked nowhere"},
        CoverageCase{"checkpoint action", "oneShotClip", true,
                     "isOneShotSound is ticked, but no clip is set"},
        CoverageCase{"checkpoint action", "isOneShotSound", false, "carried, not an action"},
        CoverageCase{"trigger tag", "Cash", false, "a trigger volume beside the player"},
        CoverageCase{"trigger tag", "HealthPickup", false, "a template's volume"},
        CoverageCase{"trigger tag", "ClubDoor2", true, "the tagged object has no collider"},
        CoverageCase{"trigger tag", "NcDoor", true, "no player with a TriggerHandler there"},
        CoverageCase{"trigger tag", "BankEntranceDoor", true, "no object carries it"},
        CoverageCase{"relay event", "OnCheckForFadeOutEvent", false, "a clip event"},
        CoverageCase{"relay event", "OnShowFewHoursLaterPanelEvent", false,
                     "a button bound to the relay"},
        CoverageCase{"relay event", "OnShowGameTitle", true,
                     "a clip event in a scene without a relay"},
        CoverageCase{"relay event", "Intro1GA", true, "nothing raises it"}));

TEST(CoverageTest, ActionsAndCarriedFlagsAreEveryFlagOfTheCheckpointOnce) {
    // Multisets keep the counts: a flag named in both lists counts two here against one field
    // below, which a plain set would hide. A new Bool field fails the test until one of the lists
    // names it.
    std::multiset<std::string> listed;
    for (std::string_view name : CheckpointHandler::ActionNames()) listed.emplace(name);
    for (std::string_view name : CheckpointHandler::CarriedFlags()) listed.emplace(name);
    // The loop takes Bool fields only; oneShotClip is listed as an action without being one, so it
    // is put in by hand.
    std::multiset<std::string> flags{"oneShotClip"};
    for (const FieldDesc* field : CheckpointHandler::StaticType().AllFields())
        if (field->type->kind == ValueKind::Bool) flags.emplace(field->name);
    EXPECT_EQ(listed, flags);
}

TEST(CoverageTest, TheReportIsGroupedAndSortedOneLineEach) {
    // checkpointActions stays empty, which shows that a group without names prints no line and no
    // heading.
    CoverageReport report;
    report.componentTypes = {"CheckAI", "ColorLerp"};
    report.triggerTags = {"ClubDoor2"};
    report.relayEvents = {"Intro1GA"};
    std::ostringstream out;
    WriteCoverage(report, out);
    EXPECT_EQ(out.str(),
              "component type: CheckAI\n"
              "component type: ColorLerp\n"
              "trigger tag: ClubDoor2\n"
              "relay event: Intro1GA\n");
}

TEST(CoverageTest, AFolderWithoutScenesIsAnError) {
    test::ScratchDir empty("coverage-empty");
    // The cast drops the report, as only the exception counts; a type derived from
    // std::runtime_error passes too.
    EXPECT_THROW((void)ContentCoverage(empty.path()), std::runtime_error);
}

TEST(CoverageCommandTest, TheGamesContentLeavesUnusedWhatTheCheckedInListSays) {
    ProgramRun program;
    const ProgramResult result = program.Run({"check", "--coverage", HEISTLINE_CONTENT_DIR});
    // Stops here on a failed run, so that its error text is shown and not a long difference
    // between two lists.
    ASSERT_EQ(result.status, 0) << result.err;
    // The texts must match exactly, so a name that is no longer unused fails the test just as a
    // new one does.
    EXPECT_EQ(result.out, test::ReadFile(TestData("content-coverage.txt")))
        << "when content now uses more, or the game offers more, write the new list with\n"
           "  build/debug/heistline check --coverage content > tests/data/content-coverage.txt";
}

TEST(CoverageCommandTest, ContentThatDoesNotLoadHasNoCoverage) {
    ProgramRun program;
    const ProgramResult result = program.Run({"check", "--coverage", TestData("broken")});
    EXPECT_EQ(result.status, 1);
    // The list is made by redirecting the command's output into a file, so a failed load must put
    // its message in the error text alone.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("expected a string"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace hl
