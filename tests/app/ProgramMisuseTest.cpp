// The heistline program given bad files and bad values, as a user might: each is refused with a
// message that names the file and the place, or the option, and nothing hangs, crashes or reports
// a failure as success.
#include <gtest/gtest.h>

#include <string>

#include "app/ProgramRun.h"
#include "support/ScratchDir.h"

namespace hl::test {
namespace {

// Runs the built program on broken input and checks how it gives up. A test puts its files into
// the scratch folder of a ProgramRun, runs one or more commands, and looks for fragments of the
// expected message in the captured error text, so the wording around a fragment may change. The
// exit status separates the outcomes: 1 for a reported error, 0 for a normal end, 124 for a
// program the time limit had to stop.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A content folder with the game's build.json and the given scene files.
std::filesystem::path Content(const ProgramRun& program,
                              const std::vector<std::pair<std::string, std::string>>& scenes) {
    const std::filesystem::path dir = program.dir() / "content";
    // The build list names A alone, yet the first test expects a complaint about B.json too, so a
    // scene need not be listed to be checked.
    WriteFile(dir / "build.json", R"({"scenes": ["A"]})");
    for (const auto& [name, text] : scenes) WriteFile(dir / "scenes" / (name + ".json"), text);
    return dir;
}

TEST(ProgramMisuseTest, ANumberBeyondADoubleIsNamedWithItsFileAndPlace) {
    ProgramRun program;
    // Columns count from 1: the number 1e400 starts at the 47th character of A's text, and
    // position/2 is the third coordinate. A double ends near 1.8e308. B's mistake is of another
    // kind, a number for active.
    const std::filesystem::path content =
        Content(program, {{"A", R"({"objects": [{"name": "A", "position": [0, 0, 1e400]}]})"},
                          {"B", R"({"objects": [{"name": "B", "active": 1}]})"}});
    const ProgramResult check = program.Run({"check", content.string()});
    EXPECT_EQ(check.status, 1);
    EXPECT_TRUE(Has(check.err, (content / "scenes" / "A.json").string() +
                                   ": /objects/0/position/2: line 1, column 47: the number 1e400 "
                                   "is beyond the range of a double"))
        << check.err;
    // The check goes on to the other files.
    EXPECT_TRUE(Has(check.err, (content / "scenes" / "B.json").string() + ": /objects/0/active"))
        << check.err;

    const std::filesystem::path script = program.dir() / "script.json";
    WriteFile(script, R"({"steps": [], "frameTime": 1e400})");
    const ProgramResult run = program.Run({"run", script.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.err, script.string() + ": /frameTime: line 1, column 28: the number 1e400"))
        << run.err;
}

TEST(ProgramMisuseTest, NestingTooDeepIsRefusedByEveryCommand) {
    ProgramRun program;
    std::string deep = R"({"objects": [)";
    // A round opens one object and one array, so the text nests some 60000 levels against a limit
    // of 1024. The second loop closes them again, which leaves the depth as the one thing wrong.
    for (int i = 0; i < 30000; ++i) deep += R"({"name": "A", "children": [)";
    for (int i = 0; i < 30000; ++i) deep += "]}";
    deep += "]}";
    const std::filesystem::path content = Content(program, {{"A", deep}});
    const std::string file = (content / "scenes" / "A.json").string();
    const std::filesystem::path script = program.dir() / "script.json";
    // The script itself is valid, so a failure of run must come from the scene file.
    WriteFile(script, R"({"steps": []})");
    const std::vector<std::vector<std::string>> commands = {
        {"check", content.string()},
        {"play", "--content", content.string(), "--profile", (program.dir() / "p.db").string()},
        {"run", script.string(), "--content", content.string()},
        {"dump-scene", file},
    };
    for (const std::vector<std::string>& command : commands) {
        const ProgramResult result = program.Run(command, 120);
        EXPECT_EQ(result.status, 1) << command[0] << ": " << result.err;
        EXPECT_TRUE(Has(result.err, file + ": ")) << command[0] << ": " << result.err;
        EXPECT_TRUE(Has(result.err, "nest more than 1024 levels deep"))
            << command[0] << ": " << result.err;
    }
    // These arrays are never closed. The test asks just for the pointer, and /steps/0/0 also
    // matches the start of a deeper one.
    std::string deepScript = R"({"steps": )";
    for (int i = 0; i < 30000; ++i) deepScript += "[";
    WriteFile(script, deepScript);
    const ProgramResult run = program.Run({"run", script.string()}, 120);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Has(run.err, script.string() + ": /steps/0/0")) << run.err;
}

// Words added to the play command line, and the option the error must name. The loop labels
// failures with arguments[1], so a case needs at least two words.
struct BadValueCase {
    std::vector<std::string> arguments;
    const char* option;
};

TEST(ProgramMisuseTest, ANumberOutOfItsRangeIsRefusedWithTheOptionNamed) {
    // NaN compares false with any number, so a check for below the minimum or above the maximum
    // would let it through; 1e-300 and 5 are finite numbers that are still out of range.
    const BadValueCase cases[] = {
        {{"--frame-time", "nan"}, "--frame-time"},
        {{"--frame-time", "1e-300"}, "--frame-time"},
        {{"--frame-time", "5"}, "--frame-time"},
        {{"--frame-time", "inf"}, "--frame-time"},
        {{"--max-seconds", "nan"}, "--max-seconds"},
        {{"--max-seconds", "inf"}, "--max-seconds"},
        {{"--max-seconds", "-3"}, "--max-seconds"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "nan"}, "--seed"},
    };
    ProgramRun program;
    for (const BadValueCase& c : cases) {
        std::vector<std::string> arguments = {"play", "--headless", "--fresh", "--profile",
                                              (program.dir() / "p.db").string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramResult result = program.Run(arguments, 60);
        EXPECT_NE(result.status, 0) << c.arguments[1];
        // A stopped program also has a nonzero status, so the check above alone would take one
        // that ignored the bad value for a refusal.
        EXPECT_NE(result.status, 124) << c.arguments[1] << " ran on";
        EXPECT_TRUE(Has(result.err, c.option)) << c.arguments[1] << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << c.arguments[1] << " played:\n" << result.out;
    }
}

TEST(ProgramMisuseTest, AFailedTraceWriteIsAnError) {
    ProgramRun program;
    // On Linux /dev/full opens normally and fails writes as a full disk does, so the error appears
    // at a write or flush, not at opening.
    const ProgramResult play = program.Run(
        {"play", "--headless", "--fresh", "--profile", (program.dir() / "p.db").string(),
         "--max-seconds", "3", "--trace", "/dev/full"},
        120);
    EXPECT_EQ(play.status, 1) << play.out;
    EXPECT_TRUE(Has(play.err, "cannot write the trace file /dev/full")) << play.err;
    // The profile is still there to play on.
    const ProgramResult again =
        program.Run({"play", "--headless", "--profile", (program.dir() / "p.db").string(),
                     "--max-seconds", "3"},
                    120);
    EXPECT_EQ(again.status, 0) << again.err;

    const std::filesystem::path script = program.dir() / "script.json";
    WriteFile(script, R"({"steps": [{"wait": 0.1}]})");
    const ProgramResult run = program.Run({"run", script.string(), "--trace", "/dev/full"}, 120);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_TRUE(Has(run.err, "cannot write the trace file /dev/full")) << run.err;
}

// Stopped by the time limit in the middle of a mission, the engine's teardown still reports the
// scenes it unloads: to sinks that are all still there (the address sanitizer build checks it).
TEST(ProgramMisuseTest, ARunStoppedMidMissionEndsWithItsSummary) {
    ProgramRun program;
    // Two limits apply: --max-seconds makes the program stop itself and exit 0, while the outer
    // 600 seconds would stop one that hung, giving 124.
    const ProgramResult play = program.Run(
        {"play", "--headless", "--fresh", "--profile", (program.dir() / "p.db").string(), "--start",
         "Gameplay", "--chapter", "2", "--lose", "--max-seconds", "400", "--trace",
         (program.dir() / "trace.jsonl").string()},
        600);
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_TRUE(Has(play.out, "time limit reached; stopping")) << play.out;
    EXPECT_TRUE(Has(play.out, "summary: ")) << play.out;
    // The trace ends with whole lines.
    const std::string trace = ReadFile(program.dir() / "trace.jsonl");
    // Calling back() on an empty string is undefined, so this has to end the test first. A last
    // line cut off mid-write would lack its newline.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n');
}

}  // namespace
}  // namespace hl::test
