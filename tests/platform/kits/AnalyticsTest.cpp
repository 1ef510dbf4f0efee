// Progression events in the trace, and the log that keeps them in a file across sessions.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/AnalyticsLog.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

// Drives analytics calls through an engine's trace and checks both what a recorder sees and what
// AnalyticsLog leaves on disk. The log is a trace sink like the recorder: it has to be added to
// the engine before the events it should keep. Lines reads the finished file back as one JSON
// value per line, in file order. The last tests give the log a path it must refuse and expect a
// std::runtime_error that names the file.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(test::ReadFile(file));
    // parse throws on a blank or half-written line, so a damaged log fails the test instead of
    // being skipped over.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(Analytics, ProgressionEventsCarryTheirStatusNameAndEventName) {
    Engine engine;
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    Analytics::ProgressionEvent(ProgressionStatus::Start, "Chapter_1_Started");
    Analytics::ProgressionEvent(ProgressionStatus::Complete, "Chapter_1_Complete");
    Analytics::ProgressionEvent(ProgressionStatus::Fail, "Chapter_2_Failed");
    Analytics::ProgressionEvent(ProgressionStatus::Undefined, "In_Main_Menu");
    std::vector<nlohmann::json> sent;
    for (const TraceEvent& e : recorder.events) {
        // Checked before the data is kept, so a warning stops the test here rather than showing up
        // as a puzzling mismatch in the list below.
        ASSERT_EQ(e.kind, "analytics");
        sent.push_back(e.data);
    }
    EXPECT_EQ(sent, (std::vector<nlohmann::json>{
                        {{"status", "Start"}, {"name", "Chapter_1_Started"}},
                        {{"status", "Complete"}, {"name", "Chapter_1_Complete"}},
                        {{"status", "Fail"}, {"name", "Chapter_2_Failed"}},
                        {{"status", "Undefined"}, {"name", "In_Main_Menu"}},
                    }));
}

TEST(Analytics, AnEventWithoutANameOrWithAnUnknownStatusIsNotSent) {
    Engine engine;
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    Analytics::ProgressionEvent(ProgressionStatus::Start, "");
    Analytics::ProgressionEvent(static_cast<ProgressionStatus>(9), "Chapter_1_Started");
    // Two refused calls leave two events, both warnings; an analytics event sent as well would
    // break the count.
    ASSERT_EQ(recorder.events.size(), 2u);
    for (const TraceEvent& e : recorder.events) EXPECT_EQ(e.kind, "warning");
}

TEST(AnalyticsLog, AppendsOneLinePerAnalyticsEventAcrossSessions) {
    test::ScratchDir dir("analytics");
    const std::filesystem::path file = dir.path() / "profile" / AnalyticsLog::kFileName;
    // Each pass is one session with its own engine and log on the same file. Both are destroyed at
    // the end of the pass, so the second log opens a file that already has two lines and must add
    // to it.
    for (const char* chapter : {"Chapter_1_Started", "Chapter_2_Started"}) {
        Engine engine;
        AnalyticsLog log(file);
        engine.trace().AddSink(log);
        // Gives the events a known stamp: one frame of half a second makes frame 1 and rt 0.5.
        engine.Frame(0.5);
        Analytics::ProgressionEvent(ProgressionStatus::Start, chapter);
        // Must be filtered out by the log; if it were written, the two sessions would leave six
        // lines instead of four.
        engine.trace().Warning("not an analytics event");
        Analytics::ProgressionEvent(ProgressionStatus::Complete, "Chapter_1_Complete");
    }
    const std::vector<nlohmann::json> lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u) << test::ReadFile(file);
    EXPECT_EQ(lines[0]["name"], "Chapter_1_Started");
    EXPECT_EQ(lines[1]["status"], "Complete");
    EXPECT_EQ(lines[2]["name"], "Chapter_2_Started");
    EXPECT_EQ(lines[3]["name"], "Chapter_1_Complete");
    EXPECT_EQ(lines[2]["kind"], "analytics");
    EXPECT_EQ(lines[2]["frame"], 1);
    EXPECT_EQ(lines[2]["rt"], 0.5);
}

TEST(AnalyticsLog, AFileThatCannotBeWrittenIsNamedInTheError) {
    test::ScratchDir dir("analytics");
    const std::filesystem::path blocked = dir.path() / "blocked";
    // A regular file takes the name the log needs as its parent folder, so that folder can be
    // neither created nor opened.
    test::WriteFile(blocked, "a file where a folder should be");
    try {
        AnalyticsLog log(blocked / AnalyticsLog::kFileName);
        FAIL() << "opened a log under a file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((blocked / AnalyticsLog::kFileName).string()),
                  std::string::npos)
            << e.what();
    }
}

TEST(AnalyticsLog, ASymbolicLinkInTheLogsPlaceIsNotFollowed) {
    test::ScratchDir dir("analytics");
    const std::filesystem::path elsewhere = dir.path() / "elsewhere.txt";
    test::WriteFile(elsewhere, "not the game's\n");
    const std::filesystem::path file = dir.path() / AnalyticsLog::kFileName;
    std::filesystem::create_symlink(elsewhere, file);
    // The try spans both opening the log and sending an event, so the test accepts a refusal at
    // either point.
    try {
        Engine engine;
        AnalyticsLog log(file);
        engine.trace().AddSink(log);
        Analytics::ProgressionEvent(ProgressionStatus::Start, "Chapter_1_Started");
        // ADD_FAILURE, unlike FAIL, does not return, so the check that the link's target is
        // unchanged still runs.
        ADD_FAILURE() << "the log followed the link";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string() + ": it is a symbolic link"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(test::ReadFile(elsewhere), "not the game's\n");
}

}  // namespace
}  // namespace hl
