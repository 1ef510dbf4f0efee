// What a session keeps beside a profile file: the analytics log, appended to by every session
// that plays with that profile, and nothing for a profile in memory.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Session.h"
#include "platform/kits/Analytics.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

std::vector<std::string> NamesIn(const std::filesystem::path& file) {
    std::vector<std::string> names;
    std::istringstream in(test::ReadFile(file));
    for (std::string line; std::getline(in, line);)
        names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
    return names;
}

TEST(Session, AnalyticsEventsAreAppendedBesideTheProfileFile) {
    test::ScratchDir dir("session");
    SessionOptions options;
    options.contentDir = dir.path();
    options.profile = dir.path() / "data" / "profile.db";
    for (const char* name : {"In_Main_Menu", "Chapter_1_Started"}) {
        Session session(options);
        session.Frame();
        Analytics::ProgressionEvent(ProgressionStatus::Start, name);
    }
    EXPECT_EQ(NamesIn(dir.path() / "data" / "analytics.jsonl"),
              (std::vector<std::string>{"In_Main_Menu", "Chapter_1_Started"}));
}

TEST(Session, AMemoryProfileKeepsNoAnalyticsLog) {
    test::ScratchDir dir("session");
    SessionOptions options;
    options.contentDir = dir.path();
    options.profile = dir.path() / "profile.db";
    options.memoryProfile = true;
    {
        Session session(options);
        Analytics::ProgressionEvent(ProgressionStatus::Start, "In_Main_Menu");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace hl
