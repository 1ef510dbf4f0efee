// The heistline program: plays the game from its first scene (in a window when there is a
// display, headless otherwise), runs scripted sessions, and validates content.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "app/Coverage.h"
#include "app/LineFit.h"
#include "app/PlayRun.h"
#include "app/ScriptRunner.h"
#include "app/sound/RunSound.h"
#include "app/window/OffscreenView.h"
#include "app/window/WindowPlay.h"
#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"

namespace {

// The content installed beside the program (<prefix>/share/heistline/content), else the source
// tree's it was built from.
std::filesystem::path DefaultContent() {
    // The folder is found from the program's own path: /opt/game/bin/heistline looks in
    // /opt/game/share/heistline/content. The error code keeps a failed lookup from throwing, which
    // matters because main calls this outside its try block; a failure falls back to the source
    // tree.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path installed =
        program.parent_path().parent_path() / "share" / "heistline" / "content";
    // The folder counts as installed content only if it holds build.json. `!error` tests the
    // symlink read first, before the same variable is passed on to `exists`.
    if (!error && std::filesystem::exists(installed / "build.json", error)) return installed;
    return HEISTLINE_CONTENT_DIR;
}

// The JSON goes to stdout and errors to stderr, so the output can be piped or compared. Errors
// other than SceneFileError pass on to the handler in main.
int DumpScene(const std::filesystem::path& file) {
    try {
        std::cout << hl::DumpBlueprint(hl::SceneBlueprint::FromFile(file)).dump(1) << '\n';
        return 0;
    } catch (const hl::SceneFileError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}

// Prints each issue on stderr and returns 1 if there are any, without going on to the line fit.
// Warnings alone leave the exit code at 0.
int Check(const std::filesystem::path& dir) {
    const std::vector<hl::SceneIssue> issues = hl::CheckContent(dir);
    for (const hl::SceneIssue& issue : issues) std::cerr << issue.ToString() << '\n';
    if (!issues.empty()) {
        std::cerr << fmt::format("heistline check: {} problem(s) in {}\n", issues.size(),
                                 dir.string());
        return 1;
    }
    // Lines that cannot be typed in their wait are warnings: the content still loads and plays.
    const std::vector<hl::LineFitWarning> warnings = hl::CheckLineFit(dir);
    for (const hl::LineFitWarning& warning : warnings)
        std::cerr << "warning: " << warning.ToString() << '\n';
    if (!warnings.empty())
        std::cout << fmt::format("heistline check: {} is valid, with {} warning(s)\n", dir.string(),
                                 warnings.size());
    else
        std::cout << fmt::format("heistline check: {} is valid\n", dir.string());
    return 0;
}

// The report of what the content never uses; a report, so it succeeds whatever it lists, unless
// the content does not load.
int Coverage(const std::filesystem::path& dir) {
    // The content is checked first, and with any issue found the report is not made at all.
    const std::vector<hl::SceneIssue> issues = hl::CheckContent(dir);
    for (const hl::SceneIssue& issue : issues) std::cerr << issue.ToString() << '\n';
    if (!issues.empty()) {
        std::cerr << fmt::format(
            "heistline check --coverage: {} problem(s) in {}; no coverage without loading\n",
            issues.size(), dir.string());
        return 1;
    }
    const hl::CoverageReport report = hl::ContentCoverage(dir);
    hl::WriteCoverage(report, std::cout);
    // The count goes to stderr, so stdout carries nothing but the report.
    std::cerr << fmt::format("heistline check --coverage: {} unused in {}\n", report.size(),
                             dir.string());
    return 0;
}

// A number, finite, within [min, max] (above min when `aboveMin`); NaN and infinities are refused
// where CLI11's own range checks let them through.
CLI::Validator FiniteNumber(double min, double max, bool aboveMin, const std::string& range) {
    // The lambda captures by value because CLI11 runs it during parsing, long after this
    // function's parameters are gone. An empty string returned means the text is accepted; any
    // other is the error shown.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            char* end = nullptr;
            // strtod sets errno on a range error but does not clear it on success, so an old value
            // would make a good number look bad.
            errno = 0;
            const double value = std::strtod(text.c_str(), &end);
            // The whole text has to be used up: "1.5x" stops at the x and is refused, as is an
            // empty text. A number too large for a double, such as 1e999, sets errno and is
            // refused too.
            const bool number = !text.empty() && end == text.c_str() + text.size() && errno == 0;
            // With `aboveMin` the lower end itself is refused: --max-seconds 0 fails, while
            // --frame-time takes its smallest value. The upper end is allowed in both.
            if (number && std::isfinite(value) && (aboveMin ? value > min : value >= min) &&
                value <= max)
                return {};
            return "expected a number " + range + ", got " + text;
        },
        range);
}

// A whole number from 0 to the largest 64-bit one, written in decimal digits.
CLI::Validator UnsignedNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // A 64-bit number has at most 20 digits, so longer texts are refused, even when the
            // extra digits are leading zeros.
            const bool digits = !text.empty() && text.size() <= 20 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            // Two texts of 20 digits sort the same way as their numbers, so comparing strings is
            // enough and nothing can overflow: 18446744073709551616 is refused by its last digit.
            // Shorter ones always fit.
            if (digits && (text.size() < 20 || text <= "18446744073709551615")) return {};
            return "expected a whole number from 0 to 18446744073709551615, got " + text;
        },
        "0 to 2^64-1");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Heistline: a story-driven crime action game."};
    // Exactly one subcommand has to be given, so at most one of the branches after parsing
    // applies.
    app.require_subcommand(1);

    // The options below are bound to these variables by reference and filled in by the parse, so
    // the variables must outlive it. What they hold beforehand is the default, which is why the
    // content folder is set first. `play` and `run` share this one.
    hl::SessionOptions session;
    session.contentDir = DefaultContent();
    // Plain strings, empty when the option isn't given; they are copied into the session after
    // parsing only if they hold something.
    std::string profile, trace;
    hl::PlayOptions playOptions;

    CLI::App* play = app.add_subcommand(
        "play",
        "Play the game from its first scene: in a window when there is a display, else headless "
        "with the autopilot playing until nothing more happens.");
    play->add_option("--content", session.contentDir, "Content folder")
        ->check(CLI::ExistingDirectory);
    play->add_option("--profile", profile, "Profile file (default: the user's data folder)");
    play->add_flag("--fresh", session.freshProfile, "Start from an empty profile");
    play->add_option("--trace", trace, "Write the trace as JSON Lines to this file");
    play->add_option(
            "--frame-time", session.frameTime,
            fmt::format("Seconds per frame, from {} to {} (default 1/60)",
                        hl::SessionOptions::kMinFrameTime, hl::SessionOptions::kMaxFrameTime))
        ->check(FiniteNumber(hl::SessionOptions::kMinFrameTime, hl::SessionOptions::kMaxFrameTime,
                             false,
                             fmt::format("from {} to {}", hl::SessionOptions::kMinFrameTime,
                                         hl::SessionOptions::kMaxFrameTime)));
    play->add_option("--seed", session.seed, "Random seed")->check(UnsignedNumber());
    // The option is kept so that its count can later tell a limit the person typed from the
    // default one.
    CLI::Option* maxSeconds =
        play->add_option("--max-seconds", playOptions.maxSeconds,
                         "Stop after this much unscaled game time (default 3600; no limit for a "
                         "person playing in the window)")
            ->check(
                FiniteNumber(0, std::numeric_limits<double>::max(), true, "above 0 and finite"));
    bool autopilotInWindow = false, headless = false;
    hl::WindowPlayOptions windowOptions;
    std::string record;
    play->add_flag("--autopilot", autopilotInWindow, "Let the autopilot play in the window");
    play->add_flag("--headless", headless,
                   "Play without a window, the autopilot playing (also what happens without a "
                   "display)");
    play->add_flag("--full-screen", windowOptions.window.fullScreen, "Open the window full screen");
    play->add_option(
        "--record", record,
        "Write the session as a script that `heistline run` replays to the same trace");
    std::string storyboard;
    std::string audioOut;
    play->add_option("--audio-out", audioOut,
                     "Write the mix of the run to this wave file (time-aligned to the run's real "
                     "time) instead of playing it");
    play->add_option("--storyboard", storyboard,
                     "Save pictures of the run's moments and an index.html of them in this folder "
                     "(headless, 1280×720)");
    play->add_option("--start", playOptions.startScene,
                     "Start at this scene instead of the splash");
    play->add_option("--chapter", playOptions.chapter,
                     "Select this chapter (from 1) before starting")
        ->check(CLI::Range(1, 10));
    play->add_flag("--verbose", playOptions.verbose,
                   "Print a timeline line for every event it shows (each letter typed, each "
                   "step of a count and of a load)");
    play->add_flag("--lose", playOptions.autopilot.lose, "Let the player die once, then respawn");
    play->add_flag("--skip-cutscenes", playOptions.autopilot.skipCutscenes,
                   "Press skip when a cutscene offers it");
    play->add_option("--chapters", playOptions.chapters,
                     "Stop once this many chapters are won and the menu is back")
        ->check(CLI::PositiveNumber);
    // Takes one or two words, so both --until chapter 3 and --until "chapter 3" work;
    // ParseUntilChapter makes the number of them.
    std::vector<std::string> until;
    play->add_option("--until", until, "Stop once this chapter is won: --until chapter N")
        ->expected(1, 2);
    play->add_flag("--offline", session.offline, "Play without internet access");
    play->add_flag("--no-fill", session.noFill, "The ad service has no video to give");
    play->add_flag("--open-urls", session.openUrls,
                   "Open the addresses the game opens (store, privacy) with xdg-open");

    std::filesystem::path script;
    CLI::App* run = app.add_subcommand("run", "Run a scripted session and check its expectations.");
    run->add_option("script", script, "Script file (JSON)")->required()->check(CLI::ExistingFile);
    run->add_option("--content", session.contentDir, "Content folder")
        ->check(CLI::ExistingDirectory);
    run->add_option("--trace", trace, "Write the trace as JSON Lines to this file");
    std::filesystem::path pictures = ".";
    run->add_option("--pictures", pictures,
                    "Save screenshots here and find the images checks compare with (default: .)");

    // Copied before parsing, so it holds the default folder; `check` has its own folder argument
    // and no --content.
    std::filesystem::path checkDir = session.contentDir;
    CLI::App* check = app.add_subcommand("check", "Validate every scene file of a content folder.");
    check->add_option("dir", checkDir, "Content folder (default: the game's content)");
    bool coverage = false;
    check->add_flag("--coverage", coverage,
                    "List the component types, checkpoint actions, trigger tags and relay events "
                    "the content never uses");

    std::filesystem::path dumpFile;
    CLI::App* dump = app.add_subcommand(
        "dump-scene",
        "Write the scene a scene file builds as canonical JSON: includes, instances and relative "
        "references resolved, so two files that build the same scene print the same.");
    dump->add_option("file", dumpFile, "Scene file")->required()->check(CLI::ExistingFile);

    // The macro returns from main by itself on a bad command line or a request for help, so
    // nothing below runs then.
    CLI11_PARSE(app, argc, argv);
    try {
        if (!profile.empty()) session.profile = profile;
        if (!trace.empty()) session.traceFile = trace;
        // An App used as a condition is true when its subcommand was on the command line.
        if (*play) {
            // The condition also stores the chapter in the options. A result of 0 means the words
            // were not understood, and ends the program with 2, where failures further down return
            // 1.
            if (!until.empty() && (playOptions.untilChapter = hl::ParseUntilChapter(until)) == 0) {
                std::cerr << "heistline: --until expects \"chapter N\" with N from 1 to 10\n";
                return 2;
            }
            if (!record.empty()) playOptions.record = record;
            // A storyboard needs views to draw its pictures with, so the offscreen factory is set
            // here and the window is passed over, whether or not --headless was given.
            if (!storyboard.empty()) {
                playOptions.storyboard = storyboard;
                playOptions.viewFactory = hl::MakeOffscreenView;
                headless = true;
            }
            // Declared out here because the windowed run, the headless run and `finish` all use it
            // through pointers or references, so it has to outlive them. It stays null without
            // --audio-out.
            std::unique_ptr<hl::RunSound> sound;
            if (!audioOut.empty()) {
                std::string why;
                // The file's mixer is opened before play begins, so a failure ends the program
                // here instead of after a whole run.
                sound = hl::RunSound::ToFile(hl::SoundsToPlay(session.contentDir), audioOut, why);
                if (!sound) {
                    std::cerr << "heistline: --audio-out: " << why << '\n';
                    return 1;
                }
            }
            // The run's mix goes to the file; written also when the run stops early.
            auto finish = [&sound](int exitCode) {
                std::string why;
                // A run that failed keeps its own exit code; only a run that ended with 0 is
                // turned into 1 when the file can't be written.
                if (sound && !sound->Finish(why)) {
                    std::cerr << "heistline: --audio-out: " << why << '\n';
                    return exitCode ? exitCode : 1;
                }
                return exitCode;
            };
            if (!headless) {
                // A copy, so that the window's settings (no time limit, who plays, the device's
                // sound) don't carry over to the headless run below if the window can't be opened.
                hl::PlayOptions windowed = playOptions;
                std::unique_ptr<hl::RunSound> device;
                // The sound device is opened only when the mix isn't going to a file and a display
                // is named; without a display the run falls through to headless, which plays
                // nothing aloud.
                if (!sound && hl::DisplayNamed())
                    device =
                        hl::RunSound::ToDevice(hl::SoundsToPlay(session.contentDir), std::cerr);
                // A plain pointer is enough for the callback: both owners live until PlayInWindow
                // has returned.
                hl::RunSound* heard = sound ? sound.get() : device.get();
                if (heard)
                    windowed.afterFrame = [heard](hl::Engine& engine, double seconds) {
                        heard->AfterFrame(engine, seconds);
                    };
                windowed.autopilotPlays = autopilotInWindow;
                // Asks whether the option was given, not what its value is, so a person who types
                // --max-seconds 3600 does get that limit. The autopilot in the window keeps the
                // default.
                if (!autopilotInWindow && maxSeconds->count() == 0)
                    windowed.maxSeconds = std::numeric_limits<double>::infinity();
                std::string whyNot;
                // No result means the game was not played in a window, and control goes on to the
                // headless run. With a result the program ends here, so the session is not played
                // twice.
                if (std::optional<hl::PlayResult> result = hl::PlayInWindow(
                        session, windowed, windowOptions, std::cout, std::cerr, whyNot))
                    return finish(result->exitCode);
                // Without a display, playing headless is the normal course and gets no message;
                // the reason is printed only where a window could be expected.
                if (hl::DisplayNamed())
                    std::cerr << "heistline: " << whyNot << "; playing headless\n";
            }
            // The headless run is given sound only for the file. The device opened for the window
            // is already closed, as its owner went out of scope.
            if (sound)
                playOptions.afterFrame = [&sound](hl::Engine& engine, double seconds) {
                    sound->AfterFrame(engine, seconds);
                };
            return finish(hl::Play(session, playOptions, std::cout, std::cerr).exitCode);
        }
        if (*run) {
            // Only these settings reach a script run: the content, the trace, the view factory and
            // the pictures folder. Other session settings are not passed on from here.
            hl::ScriptRunOptions options{session.contentDir, session.traceFile,
                                         hl::MakeOffscreenView, pictures};
            return hl::RunScript(script, options, std::cout, std::cerr);
        }
        if (*check) return coverage ? Coverage(checkDir) : Check(checkDir);
        if (*dump) return DumpScene(dumpFile);
    } catch (const std::exception& e) {
        std::cerr << "heistline: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
