// The heistline program end to end: scripted sessions with their outcome and messages, traces
// that repeat byte for byte, content checks, and the profile carried from one play to the next.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "app/ProgramRun.h"
#include "support/SceneFixtures.h"

namespace hl {
namespace {

using test::ProgramResult;
using test::ProgramRun;
using test::TestData;

// One row of the script table. The test branches on `status`, so `message` is compared only for
// rows with a nonzero status, and there it may be just a part of what the program prints.
struct ScriptCase {
    const char* script;  // in tests/data/scripts
    int status;
    const char* message;  // on stderr after "<script path>: "; "" for a run that passes
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScriptCase. It makes a failing case show the script's name in place of the struct's raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.script;
}

class ScriptRunTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptRunTest, EndsAsTheScriptSays) {
    const ScriptCase& c = GetParam();
    // The full path is kept because the program's output is searched for this same path followed
    // by ": ".
    const std::string script = TestData(std::string("scripts/") + c.script);
    ProgramRun program;
    const ProgramResult result = program.Run({"run", script});
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    if (c.status == 0) {
        // A passing run reports the script on stdout and leaves stderr empty, so even a run with
        // status 0 fails here if it prints a warning.
        EXPECT_NE(result.out.find(script + ": "), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_NE(result.err.find(script + ": " + c.message), std::string::npos) << result.err;
    }
}

// The events quoted in the messages are matched as text: their keys stand in alphabetical order
// without spaces, and a change in how they are written breaks these rows.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptRunTest,
    ::testing::Values(
        // A fresh profile: the marker is written before the intro's load, then 0% to 90%, then the
        // intro.
        ScriptCase{"splash_first_run.json", 0, ""},
        // A profile that has seen the intro: the main menu, and the splash writes nothing.
        ScriptCase{"splash_later_run.json", 0, ""},
        ScriptCase{"anim_event_without_receiver.json", 0, ""},
        ScriptCase{
            "failing_expectation.json", 1,
            R"(/steps/1/expect/text: expected Canvas/LoadingText to show "90%", it shows "0%")"},
        ScriptCase{"broken_script.json", 1, "/steps/1/expect/txt: unknown key"},
        ScriptCase{"click_without_button.json", 1,
                   "/steps/1/click: cannot click Canvas/LoadingText: it has no Button"},
        // A wait counts only events after the previous step: this marker came before the intro.
        ScriptCase{
            "wait_for_counts_later_events.json", 1,
            R"(/steps/1/waitFor: still waiting for an event {"key":"IntroScene","kind":"pref"})"},
        ScriptCase{
            "wait_past_limit.json", 1,
            R"(/steps/1/waitFor: still waiting for an event {"kind":"scene","name":"Gameplay","phase":"activated"} when the limit of 2 s of real time was reached)"}));

TEST(ScriptTraceTest, TwoRunsOfOneScriptWriteTheSameTrace) {
    ProgramRun program;
    const std::string script = TestData("scripts/splash_first_run.json");
    // The two traces need different names, or the second run would replace the file the first one
    // is compared with.
    const std::string first = (program.dir() / "first.jsonl").string();
    const std::string second = (program.dir() / "second.jsonl").string();
    ASSERT_EQ(program.Run({"run", script, "--trace", first}).status, 0);
    ASSERT_EQ(program.Run({"run", script, "--trace", second}).status, 0);
    const std::string trace = test::ReadFile(first);
    // Two empty traces would also be equal, so this first proves that the run recorded something.
    // The search is textual: the three keys must stand side by side in this order.
    EXPECT_NE(trace.find(R"("kind":"scene","name":"IntroScene","phase":"activated")"),
              std::string::npos)
        << trace;
    EXPECT_EQ(trace, test::ReadFile(second));
}

TEST(CheckCommandTest, TheGamesContentIsValid) {
    ProgramRun program;
    const ProgramResult result = program.Run({"check", HEISTLINE_CONTENT_DIR});
    EXPECT_EQ(result.status, 0) << result.err;
    // Every clip has its sound file and every line is typed out in its wait: no warning.
    EXPECT_EQ(result.err, "");
}

TEST(CheckCommandTest, ALineThatCannotBeTypedInItsWaitIsWarnedOfAndTheContentStaysValid) {
    test::SceneScratch content;
    // The line has 48 characters. A 0.02 s delay is longer than one frame at 60 frames a second,
    // so each character takes two frames, 1/30 s, and the line takes 48/30 = 1.60 s. The 1.5 s
    // voice counts only in whole seconds and gives it 1 s.
    content.AddScene("Story", R"({
  "assets": {"audio": [{"name": "Short", "length": 1.5}]},
  "objects": [{"name": "Story", "components": [{"type": "CutSceneHandler", "fields": {
    "delayInTextTyping": 0.02,
    "cutsceneChapters": [{"cutsceneChapterName": "Bank", "cutsceneSection": [
      {"cutsceneSectionName": "Lobby", "haveDialogues": true, "haveVoiceClips": true,
       "dialogues": ["Rook: far too many words for a voice this short."],
       "voiceClips": ["Short"]}]}]}}]}]
})");
    ProgramRun program;
    const ProgramResult result = program.Run({"check", content.path().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // Searching backwards from position 0 can match only at position 0, so this means "starts
    // with": the warning has to be the first thing on stderr.
    EXPECT_EQ(result.err.rfind("warning: Story.json: Bank / Lobby: line 1: the line takes 1.60 s "
                               "to type (48 characters) but the voice \"Short\" (1.50 s) gives it "
                               "1 s",
                               0),
              0u)
        << result.err;
    // The warning itself goes to stderr, while its count is part of the verdict on stdout.
    EXPECT_NE(result.out.find("is valid, with 1 warning(s)"), std::string::npos) << result.out;
}

TEST(CheckCommandTest, ABrokenSceneIsNamedWithItsPointer) {
    ProgramRun program;
    const ProgramResult result = program.Run({"check", TestData("broken")});
    EXPECT_EQ(result.status, 1);
    // The path begins with the folder exactly as it was passed in, and the pointer counts from 0:
    // first object, its first child, that child's first component.
    EXPECT_NE(result.err.find(TestData("broken") +
                              "/scenes/Splash.json: "
                              "/objects/0/children/0/components/0/fields/text: expected a string"),
              std::string::npos)
        << result.err;
}

TEST(DumpSceneCommandTest, PrintsTheSceneAFileBuildsOrWhatIsWrongWithIt) {
    ProgramRun program;
    // This command takes a single scene file, where `check` takes the content folder.
    const ProgramResult dump = program.Run({"dump-scene", TestData("split/scenes/Gameplay.json")});
    // This must stop the test on failure, because parsing output that is not JSON would throw and
    // hide the program's own message.
    ASSERT_EQ(dump.status, 0) << dump.err;
    const nlohmann::json scene = nlohmann::json::parse(dump.out);
    EXPECT_EQ(scene["scene"], "Gameplay");
    EXPECT_EQ(scene["objects"][0]["name"], "Managers");
    const ProgramResult broken = program.Run({"dump-scene", TestData("broken/scenes/Splash.json")});
    EXPECT_EQ(broken.status, 1);
    // The same broken fixture gives the same pointer here as under `check`.
    EXPECT_NE(broken.err.find("/objects/0/children/0/components/0/fields/text: expected a string"),
              std::string::npos)
        << broken.err;
}

// The scenes a play's timeline shows activated after the splash, in order.
std::vector<std::string> ScenesAfterSplash(const std::string& timeline) {
    // Static, so the pattern is compiled once; the iterator below also refers to it for as long as
    // it runs. " +" accepts any column padding before the scene's name, and a name containing a
    // space would not be found.
    static const std::regex activated(R"(scene +(\S+) activated)");
    std::vector<std::string> scenes;
    for (auto it = std::sregex_iterator(timeline.begin(), timeline.end(), activated);
         it != std::sregex_iterator(); ++it)
        if ((*it)[1] != "Splash") scenes.push_back((*it)[1]);
    return scenes;
}

TEST(PlayCommandTest, TheIntroPlaysOnTheFirstRunOfAProfileOnly) {
    ProgramRun program;
    // Both runs name the same file and neither passes --fresh, so the second starts from what the
    // first one saved. That is the whole difference between them.
    const std::string profile = (program.dir() / "profile.db").string();
    const ProgramResult first = program.Run({"play", "--profile", profile, "--max-seconds", "20"});
    const ProgramResult second = program.Run({"play", "--profile", profile, "--max-seconds", "20"});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    const std::vector<std::string> firstScenes = ScenesAfterSplash(first.out);
    const std::vector<std::string> secondScenes = ScenesAfterSplash(second.out);
    // front() on an empty vector is undefined, so a run that never got past the splash has to end
    // the test here.
    ASSERT_FALSE(firstScenes.empty()) << first.out;
    ASSERT_FALSE(secondScenes.empty()) << second.out;
    EXPECT_EQ(firstScenes.front(), "IntroScene");
    EXPECT_EQ(secondScenes.front(), "MainMenu");
}

TEST(PlayCommandTest, UntilChapterStopsOnceThatChapterIsWonAndTheMenuIsBack) {
    ProgramRun program;
    const std::string profile = (program.dir() / "profile.db").string();
    // "chapter" and "2" are two separate arguments of --until. The 300 seconds are only a ceiling:
    // the message checked below shows that the chapter, not the clock, ended the play.
    const ProgramResult result =
        program.Run({"play", "--profile", profile, "--start", "Gameplay", "--chapter", "2",
                     "--until", "chapter", "2", "--skip-cutscenes", "--max-seconds", "300"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("chapter 2 played; stopping"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("summary: "), std::string::npos);
}

TEST(PlayCommandTest, UntilNeedsAChapterOfTheGame) {
    // One past the last of the ten chapters, one before the first, a wrong word with a good
    // number, and a single word with no number after it. Only the first element spells out its
    // type; the bare braces after it take the same one.
    for (const std::vector<std::string>& until : {std::vector<std::string>{"chapter", "11"},
                                                  {"chapter", "0"},
                                                  {"level", "3"},
                                                  {"chapter3x"}}) {
        ProgramRun program;
        std::vector<std::string> arguments = {"play", "--profile",
                                              (program.dir() / "p.db").string(), "--until"};
        arguments.insert(arguments.end(), until.begin(), until.end());
        const ProgramResult result = program.Run(arguments);
        // Status 2 marks a bad command line, apart from the 1 that a failing script or broken
        // content gives.
        EXPECT_EQ(result.status, 2) << until.front();
        EXPECT_NE(result.err.find("--until expects"), std::string::npos) << result.err;
        // The arguments have to be refused before the profile is opened, so a mistyped command
        // leaves no file behind.
        EXPECT_FALSE(std::filesystem::exists(program.dir() / "p.db"));
    }
}

}  // namespace
}  // namespace hl
