// The readable timeline's lines for analytics, ad and device events, and the story it folds from
// the trace: a typed label once complete, a count with its final value, a load as one line.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/Timeline.h"

namespace hl {
namespace {

// Runs one event through a timeline of its own, so nothing recorded earlier can fold with it or
// hide it. Of the two times given, 1.5 and 2.25, the line shows the second, as 2.250s. Finish
// comes before the text is read, so a line still held back is in it.
std::string LineFor(std::string kind, nlohmann::json data) {
    std::ostringstream out;
    Timeline timeline(out);
    timeline.Record(TraceEvent{12, 1.5, 2.25, "Gameplay", std::move(kind), std::move(data)});
    timeline.Finish();
    return out.str();
}

// Known shapes read as words and the rest falls back to JSON. A status with a name prints both; a
// status with an adType prints "ad", the type and the placement and leaves the network out; an
// analytics event with neither prints its whole data. A device event's fields besides op follow as
// JSON, so a bare vibrate ends after the word.
TEST(Timeline, AnalyticsAndDeviceEventsReadAsWords) {
    const struct {
        const char* kind;
        nlohmann::json data;
        const char* line;
    } cases[] = {
        {"analytics",
         {{"status", "Start"}, {"name", "Chapter_1_Started"}},
         "    2.250s  Gameplay    analytics Start Chapter_1_Started\n"},
        {"analytics",
         {{"status", "Fail"}, {"name", "Chapter_3_Failed"}},
         "    2.250s  Gameplay    analytics Fail Chapter_3_Failed\n"},
        {"analytics",
         {{"ad", "rewarded"}, {"placement", "cash"}},
         "    2.250s  Gameplay    analytics {\"ad\":\"rewarded\",\"placement\":\"cash\"}\n"},
        {"analytics",
         {{"status", "Loaded"},
          {"adType", "RewardedVideo"},
          {"network", "HeistAds"},
          {"placement", "MainMenu"}},
         "    2.250s  Gameplay    analytics ad Loaded RewardedVideo at MainMenu\n"},
        {"ad",
         {{"op", "loadFailed"}, {"placement", "Default"}, {"reason", "noFill"}},
         "    2.250s  Gameplay    ad      loadFailed Default noFill\n"},
        {"ad", {{"op", "initialized"}}, "    2.250s  Gameplay    ad      initialized\n"},
        {"device", {{"op", "vibrate"}}, "    2.250s  Gameplay    device  vibrate\n"},
        {"device",
         {{"op", "open"}, {"url", "https://example.org"}},
         "    2.250s  Gameplay    device  open {\"url\":\"https://example.org\"}\n"},
    };
    // The table is const, so each call takes copies; the dumped data tells which case failed.
    for (const auto& c : cases) EXPECT_EQ(LineFor(c.kind, c.data), c.line) << c.data.dump();
}

// Feeds events at 60 frames a second of real time and keeps what the timeline printed.
class StoryTest : public ::testing::Test {
protected:
    // The frame is the time times 60 with the fraction cut off, so 2.5 s is frame 150. Both of the
    // event's times get the same value.
    void At(double rt, std::string kind, nlohmann::json data, std::string scene = "Gameplay") {
        timeline.Record(TraceEvent{static_cast<std::int64_t>(rt * 60), rt, rt, std::move(scene),
                                   std::move(kind), std::move(data)});
    }
    // Types the line a letter at a time, 0.05 s apart, beginning with the empty text. "Vance: go"
    // has 9 characters and so gives 10 events, from 1.0 s to 1.45 s.
    void Typed(double rt, const std::string& path, const std::string& line) {
        for (std::size_t n = 0; n <= line.size(); ++n)
            At(rt + 0.05 * static_cast<double>(n), "text",
               {{"path", path}, {"value", line.substr(0, n)}});
    }
    // Ends the timeline before reading it, because a folded line can't be complete until its last
    // value is known. Record nothing after this.
    std::string Printed() {
        timeline.Finish();
        return out.str();
    }
    // Must stay declared before the timeline, which is built on this stream and must be destroyed
    // before it.
    std::ostringstream out;
    Timeline timeline{out};
};

// The second line begins by setting the label to the empty text at 2.0 s, which parts it from the
// first, complete at 1.45 s. Both carry the time of their first event, not of their last letter.
TEST_F(StoryTest, ATypedLineIsOneLineAtTheTimeItStarted) {
    Typed(1.0, "Canvas/ChatText", "Vance: go");
    Typed(2.0, "Canvas/ChatText", "Rook: on it");
    At(4.0, "pref", {{"key", "Cash"}, {"value", 10}});
    EXPECT_EQ(Printed(),
              "    1.000s  Gameplay    text    Canvas/ChatText = \"Vance: go\"\n"
              "    2.000s  Gameplay    text    Canvas/ChatText = \"Rook: on it\"\n"
              "    4.000s  Gameplay    profile Cash = 10\n");
}

TEST_F(StoryTest, LinesKeepTheOrderOfTheirEventsWhileALabelIsTyped) {
    Typed(1.0, "Canvas/ChatText", "Vance: go");  // typed until 1.45 s
    // This write is recorded after the label's last letter yet carries a time within the typing.
    // It must print below the label, whose line counts from 1.0 s.
    At(1.2, "pref", {{"key", "Cash"}, {"value", 10}});
    At(3.0, "warning", {{"message", "late"}});
    EXPECT_EQ(Printed(),
              "    1.000s  Gameplay    text    Canvas/ChatText = \"Vance: go\"\n"
              "    1.200s  Gameplay    profile Cash = 10\n"
              "    3.000s  Gameplay    warning late\n");
}

// The 51 values come one per frame from 5.0 s: i = 0 gives "$0,000", i = 49 gives "$4,980" and i =
// 50 gives "$5,000". The line has the time of the first value, the text of the last, and the first
// again in brackets.
TEST_F(StoryTest, ACountIsOneLineWithItsFinalValue) {
    for (int i = 0; i <= 50; ++i)
        At(5.0 + i / 60.0, "text",
           {{"path", "Canvas/Cash"}, {"value", fmt::format("${},{:03}", i / 10, i * 20 % 1000)}});
    // Counting stops; a later change a while after is a line of its own.
    At(9.0, "text", {{"path", "Canvas/Cash"}, {"value", "$5,100"}});
    // The change at 9.0 s is a single value, so it has no "counted from".
    EXPECT_EQ(Printed(),
              "    5.000s  Gameplay    text    Canvas/Cash = \"$5,000\" (counted from \"$0,000\")\n"
              "    9.000s  Gameplay    text    Canvas/Cash = \"$5,100\"\n");
}

// The load runs from 1.0 s to 3.5 s, hence the 2.500s. Its loading and progress events print
// nothing themselves; the label's percentages fold like any count, even at 0.2 s apart.
TEST_F(StoryTest, ALoadIsOneLineWithItsDuration) {
    At(1.0, "scene", {{"name", "Gameplay"}, {"phase", "loading"}}, "MainMenu");
    for (int i = 1; i <= 9; ++i) {
        At(1.0 + i * 0.2, "scene",
           {{"name", "Gameplay"}, {"phase", "progress"}, {"progress", i / 10.0}}, "MainMenu");
        At(1.0 + i * 0.2, "text",
           {{"path", "Canvas/LoadingText"}, {"value", fmt::format("{}%", i * 10)}}, "MainMenu");
    }
    // Activation is recorded under the new scene, so the load's line names Gameplay while the
    // label's names MainMenu.
    At(3.5, "scene", {{"name", "Gameplay"}, {"phase", "activated"}});
    EXPECT_EQ(
        Printed(),
        "    1.200s  MainMenu    text    Canvas/LoadingText = \"90%\" (counted from \"10%\")\n"
        "    3.500s  Gameplay    scene   Gameplay activated, loaded in 2.500s\n");
}

// The four warnings at 1, 2, 3 and 4 s take the time of the first. Another message in between ends
// the run, so the last "no target" starts afresh without a count.
TEST_F(StoryTest, RepeatsInARowAreOneLineWithTheirCount) {
    for (int i = 0; i < 4; ++i) At(1.0 + i, "warning", {{"message", "no target"}});
    At(6.0, "warning", {{"message", "other"}});
    At(7.0, "warning", {{"message", "no target"}});
    EXPECT_EQ(Printed(),
              "    1.000s  Gameplay    warning no target (x4)\n"
              "    6.000s  Gameplay    warning other\n"
              "    7.000s  Gameplay    warning no target\n");
}

// Sharing takes the same text at the same time: the diamonds' "10" stays apart for its text, and
// the shop's second "2500" for its time, although that label showed the same text already.
TEST_F(StoryTest, LabelsShowingOneTextAtOnceShareALine) {
    for (const char* path : {"Canvas/TopBar/CashText", "Canvas/Shop/CashText"})
        At(1.0, "text", {{"path", path}, {"value", "2500"}}, "MainMenu");
    At(1.0, "text", {{"path", "Canvas/TopBar/DiamondText"}, {"value", "10"}}, "MainMenu");
    At(3.0, "text", {{"path", "Canvas/Shop/CashText"}, {"value", "2500"}}, "MainMenu");
    EXPECT_EQ(
        Printed(),
        "    1.000s  MainMenu    text    Canvas/TopBar/CashText, Canvas/Shop/CashText = \"2500\"\n"
        "    1.000s  MainMenu    text    Canvas/TopBar/DiamondText = \"10\"\n"
        "    3.000s  MainMenu    text    Canvas/Shop/CashText = \"2500\"\n");
}

// A value is compared with the last one for the same key or op, not with the line before. The 0 at
// 3.0 s is dropped though other events lie between, while the 0 at 6.0 s prints because 2 came
// before it. A call without a value, such as vibrate, counts as unchanged the second time.
TEST_F(StoryTest, AProfileWriteOrDeviceCallThatChangesNothingIsLeftOut) {
    At(1.0, "pref", {{"key", "SelectedMask"}, {"value", 0}});
    At(1.0, "device", {{"op", "vibrate"}});
    At(2.0, "device", {{"op", "internetReachability"}, {"value", "Reachable"}});
    At(3.0, "pref", {{"key", "SelectedMask"}, {"value", 0}});
    At(3.0, "device", {{"op", "vibrate"}});
    At(4.0, "pref", {{"key", "SelectedMask"}, {"value", 2}});
    At(5.0, "device", {{"op", "internetReachability"}, {"value", "NotReachable"}});
    At(6.0, "pref", {{"key", "SelectedMask"}, {"value", 0}});
    EXPECT_EQ(Printed(),
              "    1.000s  Gameplay    profile SelectedMask = 0\n"
              "    1.000s  Gameplay    device  vibrate\n"
              "    2.000s  Gameplay    device  internetReachability {\"value\":\"Reachable\"}\n"
              "    4.000s  Gameplay    profile SelectedMask = 2\n"
              "    5.000s  Gameplay    device  internetReachability {\"value\":\"NotReachable\"}\n"
              "    6.000s  Gameplay    profile SelectedMask = 0\n");
}

// The second constructor argument turns folding off: the partly typed texts and the loading phase,
// which the story leaves out, get their own lines.
TEST(VerboseTimelineTest, PrintsALineForEveryEventItShows) {
    std::ostringstream out;
    Timeline timeline(out, true);
    for (const char* value : {"V", "Va", "Van"})
        timeline.Record(
            TraceEvent{1, 1, 1, "Gameplay", "text", {{"path", "Chat"}, {"value", value}}});
    timeline.Record(
        TraceEvent{2, 2, 2, "Gameplay", "scene", {{"name", "Menu"}, {"phase", "loading"}}});
    // Read without Finish, so this also checks that verbose lines are written as they are
    // recorded.
    EXPECT_EQ(out.str(),
              "    1.000s  Gameplay    text    Chat = \"V\"\n"
              "    1.000s  Gameplay    text    Chat = \"Va\"\n"
              "    1.000s  Gameplay    text    Chat = \"Van\"\n"
              "    2.000s  Gameplay    scene   Menu loading\n");
}

}  // namespace
}  // namespace hl
