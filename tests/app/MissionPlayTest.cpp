// Chapters played by the autopilot from the gameplay scene, end to end through the program: the
// won run pays out and unlocks the next chapter; the lost run fails, respawns and then wins. Every
// chapter told in full is won, and recovers from a loss. A fresh profile plays from the splash
// through the intro and the menu into two chapters, and on through the whole game and the highway,
// its panels playing out without a warning. A chapter lost at its last checkpoint resumes at a
// checkpoint from which the rest of the chapter plays again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ProgramRun.h"

namespace hl {
namespace {

using test::ProgramResult;
using test::ProgramRun;

// Reads a trace of one JSON event per line, in the order written, so an event's index serves as
// its place in time. Empty lines are skipped because parsing an empty string throws.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(test::ReadFile(file));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) events.push_back(nlohmann::json::parse(line));
    return events;
}

// A pattern matches when each of its keys is in the event with an equal value; other keys of the
// event are ignored. {"kind": "pref"} therefore matches a pref event whatever its key, and an
// empty pattern matches any event. The contains() test must come first, since reading a missing
// key of a const object is undefined.
bool Matches(const nlohmann::json& event, const nlohmann::json& pattern) {
    for (const auto& [key, value] : pattern.items())
        if (!event.contains(key) || event[key] != value) return false;
    return true;
}

// The index just past the first event at or after `from` that matches, or 0 when none does.
std::size_t Find(const std::vector<nlohmann::json>& events, const nlohmann::json& pattern,
                 std::size_t from) {
    // Returning i + 1 keeps 0 free for "not found" and lets the result be passed back as the next
    // `from` without matching the same event twice: a match at index 0 returns 1, and the next
    // search starts at 1.
    for (std::size_t i = from; i < events.size(); ++i)
        if (Matches(events[i], pattern)) return i + 1;
    return 0;
}

// The objective texts of chapter index `chapter` as the gameplay scene file gives them, in order.
std::vector<std::string> CheckpointNames(int chapter) {
    // The expected texts come from the game's own scene file, so rewording an objective needs no
    // change to these tests.
    std::ifstream file(std::string(HEISTLINE_CONTENT_DIR) + "/scenes/Gameplay.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    std::vector<std::string> names;
    // A lambda cannot name itself, so it receives itself as `self`. The return type is written out
    // because the recursive call needs it before the body has been fully read.
    const auto search = [&](const auto& self, const nlohmann::json& objects) -> void {
        for (const auto& object : objects) {
            // Objects may leave out "components" or "children"; the empty array as default makes
            // the loops pass over them. An object's own components are read before its children's.
            for (const auto& component : object.value("components", nlohmann::json::array()))
                if (component.value("type", "") == "EnemySpawnManager")
                    for (const auto& cp : component["fields"]["chapters"][static_cast<std::size_t>(
                             chapter)]["checkPoints"])
                        names.push_back(cp.value("checkpointName", ""));
            self(self, object.value("children", nlohmann::json::array()));
        }
    };
    search(search, scene["objects"]);
    return names;
}

// nlohmann::json turns a braced list of pairs that each begin with a string into an object, so
// this is a pattern for Matches and also the body of a script's waitFor.
nlohmann::json Objective(const std::string& text) {
    return {{"kind", "text"}, {"path", "Canvas/ObjectivePanel/ObjectiveText"}, {"value", text}};
}

// GoogleTest builds a new fixture for each test, so `program` is shared by the Play calls of one
// test but not between tests.
class MissionPlayTest : public ::testing::Test {
protected:
    // Plays one chapter, counted from 1, straight from the gameplay scene and returns its trace.
    // The checks inside are EXPECTs because ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    std::vector<nlohmann::json> Play(std::vector<std::string> extra, int chapter = 1) {
        // Each call uses the same trace and profile names. A second call in one test is kept apart
        // from the first by --fresh, and by the first trace already having been read into memory.
        const std::filesystem::path trace = program.dir() / "trace.jsonl";
        std::vector<std::string> args = {"play",
                                         "--start",
                                         "Gameplay",
                                         "--chapter",
                                         std::to_string(chapter),
                                         "--fresh",
                                         "--profile",
                                         (program.dir() / "profile.db").string(),
                                         "--trace",
                                         trace.string(),
                                         "--max-seconds",
                                         "300",
                                         "--chapters",
                                         "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramResult result = program.Run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        // This message shows that the chapter count ended the play and not the 300-second limit,
        // which would leave a trace cut short.
        EXPECT_NE(result.out.find("1 chapter(s) played; stopping"), std::string::npos)
            << result.out;
        return ReadTrace(trace);
    }

    ProgramRun program;
};

TEST_F(MissionPlayTest, AWonRunPaysOutUnlocksAndGoesHome) {
    const auto events = Play({});
    std::size_t at = 0;
    // The events must come in this order, but others may lie between them. Winning chapter 1
    // raises the unlocked count to 2 before the completion is reported, and the diamonds are
    // stored before the menu returns.
    for (const nlohmann::json& step : {
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Start"}, {"name", "Chapter_1_Started"}},
             nlohmann::json{{"kind", "timescale"}, {"value", 0.25}},
             nlohmann::json{{"kind", "pref"}, {"key", "TotalUnlockedChapters"}, {"value", 2}},
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Complete"}, {"name", "Chapter_1_Complete"}},
             nlohmann::json{{"kind", "pref"}, {"key", "DiamondsEarned"}, {"value", 60}},
             nlohmann::json{{"kind", "scene"}, {"name", "MainMenu"}, {"phase", "activated"}},
         }) {
        // Each search starts just past the previous match, so an event that came too early does
        // not count.
        at = Find(events, step, at);
        ASSERT_NE(at, 0u) << "missing, in this order: " << step.dump();
    }
    // Searched from the start of the trace, since a failure at any point would mean the run was
    // not simply won.
    EXPECT_EQ(Find(events, {{"kind", "analytics"}, {"name", "Chapter_1_Failed"}}, 0), 0u);
}

TEST_F(MissionPlayTest, ALostRunFailsRespawnsAndThenWins) {
    const auto events = Play({"--lose"});
    std::size_t at = 0;
    // A failed chapter is also reported with status "Complete"; only the name, ending in _Failed,
    // tells it from a win. The Gameplay activation after it is the respawn, because the first one
    // lies before the position reached by then, and the chapter then reports its start a second
    // time.
    for (const nlohmann::json& step : {
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Start"}, {"name", "Chapter_1_Started"}},
             nlohmann::json{{"kind", "timescale"}, {"value", 0.25}},
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Complete"}, {"name", "Chapter_1_Failed"}},
             nlohmann::json{{"kind", "scene"}, {"name", "Gameplay"}, {"phase", "activated"}},
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Start"}, {"name", "Chapter_1_Started"}},
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Complete"}, {"name", "Chapter_1_Complete"}},
         }) {
        at = Find(events, step, at);
        ASSERT_NE(at, 0u) << "missing, in this order: " << step.dump();
    }
}

TEST(FullPlayTest, AFreshProfileGoesFromTheSplashThroughTheMenuIntoTwoChapters) {
    ProgramRun program;
    const std::filesystem::path trace = program.dir() / "trace.jsonl";
    // Without --start the play begins at the splash, so the intro and the menu are part of this
    // run.
    const ProgramResult result =
        program.Run({"play", "--fresh", "--profile", (program.dir() / "profile.db").string(),
                     "--trace", trace.string(), "--chapters", "2", "--max-seconds", "600"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("2 chapter(s) played; stopping"), std::string::npos) << result.out;
    const auto events = ReadTrace(trace);
    const auto scene = [](const char* name) {
        return nlohmann::json{{"kind", "scene"}, {"name", name}, {"phase", "activated"}};
    };
    std::size_t at = 0;
    // SelectedChapter counts from 0 while the analytics names count from 1: the stored 0 goes with
    // Chapter_1 and the stored 1 with Chapter_2.
    for (const nlohmann::json& step : {
             scene("IntroScene"),
             scene("MainMenu"),
             nlohmann::json{{"kind", "pref"}, {"key", "FirstSession"}, {"value", 1}},
             nlohmann::json{{"kind", "pref"}, {"key", "DailyRewardClaimedDays"}, {"value", 1}},
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Start"}, {"name", "In_Weapon_Selection"}},
             nlohmann::json{{"kind", "pref"}, {"key", "Vest1"}, {"value", 1}},
             nlohmann::json{{"kind", "pref"}, {"key", "SelectedChapter"}, {"value", 0}},
             scene("Gameplay"),
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Complete"}, {"name", "Chapter_1_Complete"}},
             scene("MainMenu"),
             nlohmann::json{{"kind", "pref"}, {"key", "SelectedChapter"}, {"value", 1}},
             scene("Gameplay"),
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Start"}, {"name", "Chapter_2_Started"}},
             nlohmann::json{
                 {"kind", "analytics"}, {"status", "Complete"}, {"name", "Chapter_2_Complete"}},
         }) {
        at = Find(events, step, at);
        ASSERT_NE(at, 0u) << "missing, in this order: " << step.dump();
    }
    // Find returns the place just past the first intro, so the second search sees only what
    // follows it and has to come back with 0.
    const std::size_t intro = Find(events, scene("IntroScene"), 0);
    EXPECT_EQ(Find(events, scene("IntroScene"), intro), 0u) << "the intro plays once";
}

TEST(FullPlayTest, AFreshProfilePlaysTheWholeGameThenTheHighwayAndStops) {
    ProgramRun program;
    const std::filesystem::path trace = program.dir() / "trace.jsonl";
    // With neither --chapters nor --max-seconds given, the play has to come to its end by itself.
    const ProgramResult result =
        program.Run({"play", "--fresh", "--profile", (program.dir() / "profile.db").string(),
                     "--trace", trace.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("the whole game played; stopping"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("summary: 10 chapter(s) unlocked, 10 won this run, highway mission "
                              "complete"),
              std::string::npos)
        << result.out;
    const auto events = ReadTrace(trace);
    const auto progress = [](const std::string& status, const std::string& name) {
        return nlohmann::json{{"kind", "analytics"}, {"status", status}, {"name", name}};
    };
    std::size_t at = 0;
    // `at` is carried from one chapter to the next, so chapter 2 must start after chapter 1 is
    // completed, and so on up to 10. A change in the number of chapters also touches the summary
    // above and both lists of chapter numbers below.
    for (int chapter = 1; chapter <= 10; ++chapter) {
        const std::string n = std::to_string(chapter);
        at = Find(events, progress("Start", "Chapter_" + n + "_Started"), at);
        ASSERT_NE(at, 0u) << "chapter " << n << " started, in order";
        at = Find(events, progress("Complete", "Chapter_" + n + "_Complete"), at);
        ASSERT_NE(at, 0u) << "chapter " << n << " completed, in order";
    }
    at = Find(events, {{"kind", "scene"}, {"name", "Highway"}, {"phase", "activated"}}, at);
    ASSERT_NE(at, 0u) << "the highway after the last chapter";
    // Matched by scene and status, not by name, so this alone would accept a failed mission too;
    // the loop below rules out names ending in _Failed.
    at = Find(events, {{"kind", "analytics"}, {"scene", "Highway"}, {"status", "Complete"}}, at);
    EXPECT_NE(at, 0u) << "the highway mission completed";
    EXPECT_NE(Find(events, {{"kind", "pref"}, {"key", "TotalUnlockedChapters"}, {"value", 10}}, 0),
              0u);
    for (const auto& event : events) {
        // The default "" covers completed events without a name, for which a plain lookup would
        // not do.
        EXPECT_FALSE(Matches(event, {{"kind", "analytics"}, {"status", "Complete"}}) &&
                     event.value("name", "").ends_with("_Failed"))
            << event.dump();
        // Every banner and notice plays in and out on a panel that is there to play.
        EXPECT_FALSE(Matches(event, {{"kind", "warning"}}) &&
                     event.value("message", "").starts_with("PanelAnimation"))
            << event.dump();
    }
}

// Takes only the parameter interface, because MissionPlayTest already derives from ::testing::Test
// and TestWithParam would bring in that base a second time.
class StoryChapterTest : public MissionPlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoryChapterTest, IsWonAndALostRunRecovers) {
    const std::string n = std::to_string(GetParam());
    const auto progress = [](const char* status, const std::string& name) {
        return nlohmann::json{{"kind", "analytics"}, {"status", status}, {"name", name}};
    };
    const auto won = Play({"--skip-cutscenes"}, GetParam());
    // The completion is looked for only after the start, but the failure over the whole trace.
    const std::size_t started = Find(won, progress("Start", "Chapter_" + n + "_Started"), 0);
    ASSERT_NE(started, 0u);
    EXPECT_NE(Find(won, progress("Complete", "Chapter_" + n + "_Complete"), started), 0u);
    EXPECT_EQ(Find(won, progress("Complete", "Chapter_" + n + "_Failed"), 0), 0u);

    // The second play writes over the first one's trace file; `won` is no longer needed by then
    // and holds its own copy.
    const auto lost = Play({"--lose", "--skip-cutscenes"}, GetParam());
    const std::size_t failed = Find(lost, progress("Complete", "Chapter_" + n + "_Failed"), 0);
    ASSERT_NE(failed, 0u);
    // Searching from the failure onwards proves a recovery: a completion reported before it would
    // not count.
    EXPECT_NE(Find(lost, progress("Complete", "Chapter_" + n + "_Complete"), failed), 0u);
}

INSTANTIATE_TEST_SUITE_P(Chapters, StoryChapterTest,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));

// Every checkpoint is reached by the director's own step, then the player dies there; the
// autopilot respawns and plays on. The chapter resumes at some checkpoint and shows it and every
// later objective again, in order, before it is won.
class RespawnChapterTest : public ::testing::TestWithParam<int> {};

TEST_P(RespawnChapterTest, ALossAtTheLastCheckpointResumesWhereTheRestOfTheChapterPlaysAgain) {
    const int chapter = GetParam();  // from 1
    const std::string n = std::to_string(chapter);
    // CheckpointNames takes an index from 0, while the parameter and the analytics names count
    // from 1.
    const std::vector<std::string> names = CheckpointNames(chapter - 1);
    // With a single checkpoint there would be no later one to advance to, and names[0] below needs
    // at least one name.
    ASSERT_GE(names.size(), 2u);
    const nlohmann::json won = {{"kind", "analytics"}, {"name", "Chapter_" + n + "_Complete"}};
    const nlohmann::json activated = {
        {"kind", "scene"}, {"name", "Gameplay"}, {"phase", "activated"}};
    nlohmann::json steps = nlohmann::json::array();
    // Waiting for the first objective makes sure the chapter is under way before any method is
    // called on its objects.
    steps.push_back({{"waitFor", Objective(names[0])}});
    // Starts at 1 because the chapter already stands at its first checkpoint: with four names,
    // three calls lead to the fourth and last.
    for (std::size_t i = 1; i < names.size(); ++i)
        steps.push_back({{"call",
                          {{"object", "EnemySpawnManager"},
                           {"component", "EnemySpawnManager"},
                           {"method", "ActivateNextCheckpoint"}}}});
    steps.push_back({{"call",
                      {{"object", "Player"},
                       {"component", "HealthComponent"},
                       {"method", "TakeHit"},
                       {"argument", 100000}}}});
    // A wait counts only events after the previous step, so this is the activation that follows
    // the death and not the one that opened the chapter.
    steps.push_back({{"waitFor", activated}});
    steps.push_back({{"waitFor", won}});
    // The profile stores the chapter from 0, hence the minus one. The script ends with the win,
    // and maxSeconds only bounds a run that never gets there.
    const nlohmann::json script = {{"scene", "Gameplay"},
                                   {"profile", {{"SelectedChapter", chapter - 1}}},
                                   {"autopilot", {{"lose", true}}},
                                   {"maxSeconds", 900},
                                   {"steps", steps}};
    ProgramRun program;
    const std::filesystem::path scriptFile = program.dir() / "respawn.json";
    const std::filesystem::path trace = program.dir() / "trace.jsonl";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the program reads it.
    std::ofstream(scriptFile) << script.dump();
    const ProgramResult result =
        program.Run({"run", scriptFile.string(), "--trace", trace.string()});
    ASSERT_EQ(result.status, 0) << result.err;

    const auto events = ReadTrace(trace);
    std::size_t at = Find(events, {{"kind", "analytics"}, {"name", "Chapter_" + n + "_Failed"}}, 0);
    ASSERT_NE(at, 0u);
    at = Find(events, activated, at);
    ASSERT_NE(at, 0u) << "respawned";
    // The size of the list stands for "not found yet". A text that is no checkpoint name makes
    // std::find return the end, which gives that same value, so the scan goes on. With five names,
    // a first match on the third gives 2.
    std::size_t resumed = names.size();
    for (std::size_t i = at; i < events.size() && resumed == names.size(); ++i)
        if (Matches(events[i], {{"kind", "text"}, {"path", "Canvas/ObjectivePanel/ObjectiveText"}}))
            resumed = static_cast<std::size_t>(
                std::find(names.begin(), names.end(), events[i]["value"]) - names.begin());
    ASSERT_LT(resumed, names.size()) << "an objective of the chapter is shown after the respawn";
    // The scan above leaves `at` at the respawn, so the resumed objective itself is found again
    // here. Resuming at index 2 of five requires names 2, 3 and 4 in that order.
    for (std::size_t k = resumed; k < names.size(); ++k) {
        at = Find(events, Objective(names[k]), at);
        ASSERT_NE(at, 0u) << "\"" << names[k] << "\" shown again after resuming at \""
                          << names[resumed] << "\"";
    }
    // `at` now lies past the last objective, so the win must follow it.
    EXPECT_NE(Find(events, won, at), 0u) << "won after the last objective";
}

// Each value is a chapter number from 1, so a failing case names the chapter directly.
INSTANTIATE_TEST_SUITE_P(Chapters, RespawnChapterTest,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));

}  // namespace
}  // namespace hl
