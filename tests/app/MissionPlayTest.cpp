// Chapters played by the autopilot from the gameplay scene, end to end through the program: the
// won run pays out and unlocks the next chapter; the lost run fails, respawns and then wins. Every
// chapter told in full is won, and recovers from a loss. A fresh profile plays from the splash
// through the intro and the menu into two chapters, and on through the whole game and the highway,
// its panels playing out without a warning.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/ProgramRun.h"

namespace hl {
namespace {

using test::ProgramResult;
using test::ProgramRun;

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(test::ReadFile(file));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) events.push_back(nlohmann::json::parse(line));
    return events;
}

bool Matches(const nlohmann::json& event, const nlohmann::json& pattern) {
    for (const auto& [key, value] : pattern.items())
        if (!event.contains(key) || event[key] != value) return false;
    return true;
}

// The index just past the first event at or after `from` that matches, or 0 when none does.
std::size_t Find(const std::vector<nlohmann::json>& events, const nlohmann::json& pattern,
                 std::size_t from) {
    for (std::size_t i = from; i < events.size(); ++i)
        if (Matches(events[i], pattern)) return i + 1;
    return 0;
}

class MissionPlayTest : public ::testing::Test {
protected:
    std::vector<nlohmann::json> Play(std::vector<std::string> extra, int chapter = 1) {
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
        EXPECT_NE(result.out.find("1 chapter(s) played; stopping"), std::string::npos)
            << result.out;
        return ReadTrace(trace);
    }

    ProgramRun program;
};

TEST_F(MissionPlayTest, AWonRunPaysOutUnlocksAndGoesHome) {
    const auto events = Play({});
    std::size_t at = 0;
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
        at = Find(events, step, at);
        ASSERT_NE(at, 0u) << "missing, in this order: " << step.dump();
    }
    EXPECT_EQ(Find(events, {{"kind", "analytics"}, {"name", "Chapter_1_Failed"}}, 0), 0u);
}

TEST_F(MissionPlayTest, ALostRunFailsRespawnsAndThenWins) {
    const auto events = Play({"--lose"});
    std::size_t at = 0;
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
    for (const nlohmann::json& step : {
             scene("IntroScene"),
             scene("MainMenu"),
             nlohmann::json{{"kind", "pref"}, {"key", "FirstSession"}, {"value", 1}},
             nlohmann::json{{"kind", "pref"}, {"key", "DailyRewardClaimedDays"}, {"value", 1}},
             nlohmann::json{{"kind", "analytics"}, {"status", "Start"}, {"name", "In_Weapon_Selection"}},
             nlohmann::json{{"kind", "pref"}, {"key", "Vest1"}, {"value", 1}},
             nlohmann::json{{"kind", "pref"}, {"key", "SelectedChapter"}, {"value", 0}},
             scene("Gameplay"),
             nlohmann::json{{"kind", "analytics"}, {"status", "Complete"}, {"name", "Chapter_1_Complete"}},
             scene("MainMenu"),
             nlohmann::json{{"kind", "pref"}, {"key", "SelectedChapter"}, {"value", 1}},
             scene("Gameplay"),
             nlohmann::json{{"kind", "analytics"}, {"status", "Start"}, {"name", "Chapter_2_Started"}},
             nlohmann::json{{"kind", "analytics"}, {"status", "Complete"}, {"name", "Chapter_2_Complete"}},
         }) {
        at = Find(events, step, at);
        ASSERT_NE(at, 0u) << "missing, in this order: " << step.dump();
    }
    const std::size_t intro = Find(events, scene("IntroScene"), 0);
    EXPECT_EQ(Find(events, scene("IntroScene"), intro), 0u) << "the intro plays once";
}

TEST(FullPlayTest, AFreshProfilePlaysTheWholeGameThenTheHighwayAndStops) {
    ProgramRun program;
    const std::filesystem::path trace = program.dir() / "trace.jsonl";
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
    for (int chapter = 1; chapter <= 10; ++chapter) {
        const std::string n = std::to_string(chapter);
        at = Find(events, progress("Start", "Chapter_" + n + "_Started"), at);
        ASSERT_NE(at, 0u) << "chapter " << n << " started, in order";
        at = Find(events, progress("Complete", "Chapter_" + n + "_Complete"), at);
        ASSERT_NE(at, 0u) << "chapter " << n << " completed, in order";
    }
    at = Find(events, {{"kind", "scene"}, {"name", "Highway"}, {"phase", "activated"}}, at);
    ASSERT_NE(at, 0u) << "the highway after the last chapter";
    at = Find(events, {{"kind", "analytics"}, {"scene", "Highway"}, {"status", "Complete"}}, at);
    EXPECT_NE(at, 0u) << "the highway mission completed";
    EXPECT_NE(Find(events, {{"kind", "pref"}, {"key", "TotalUnlockedChapters"}, {"value", 10}}, 0),
              0u);
    for (const auto& event : events) {
        EXPECT_FALSE(Matches(event, {{"kind", "analytics"}, {"status", "Complete"}}) &&
                     event.value("name", "").ends_with("_Failed"))
            << event.dump();
        // Every banner and notice plays in and out on a panel that is there to play.
        EXPECT_FALSE(Matches(event, {{"kind", "warning"}}) &&
                     event.value("message", "").starts_with("PanelAnimation"))
            << event.dump();
    }
}

class StoryChapterTest : public MissionPlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoryChapterTest, IsWonAndALostRunRecovers) {
    const std::string n = std::to_string(GetParam());
    const auto progress = [](const char* status, const std::string& name) {
        return nlohmann::json{{"kind", "analytics"}, {"status", status}, {"name", name}};
    };
    const auto won = Play({"--skip-cutscenes"}, GetParam());
    const std::size_t started = Find(won, progress("Start", "Chapter_" + n + "_Started"), 0);
    ASSERT_NE(started, 0u);
    EXPECT_NE(Find(won, progress("Complete", "Chapter_" + n + "_Complete"), started), 0u);
    EXPECT_EQ(Find(won, progress("Complete", "Chapter_" + n + "_Failed"), 0), 0u);

    const auto lost = Play({"--lose", "--skip-cutscenes"}, GetParam());
    const std::size_t failed = Find(lost, progress("Complete", "Chapter_" + n + "_Failed"), 0);
    ASSERT_NE(failed, 0u);
    EXPECT_NE(Find(lost, progress("Complete", "Chapter_" + n + "_Complete"), failed), 0u);
}

INSTANTIATE_TEST_SUITE_P(Chapters, StoryChapterTest,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));

}  // namespace
}  // namespace hl
