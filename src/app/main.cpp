// The heistline program: plays the game headless from its first scene, runs scripted sessions,
// and validates content.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <iostream>

#include "app/Autopilot.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/Timeline.h"
#include "platform/data/SceneFile.h"
#include "platform/device/DeviceServices.h"
#include "profile/PlayerPrefHandler.h"

namespace {

int Check(const std::filesystem::path& dir) {
    const std::vector<hl::SceneIssue> issues = hl::CheckContent(dir);
    for (const hl::SceneIssue& issue : issues) std::cerr << issue.ToString() << '\n';
    if (!issues.empty()) {
        std::cerr << fmt::format("heistline check: {} problem(s) in {}\n", issues.size(),
                                 dir.string());
        return 1;
    }
    std::cout << fmt::format("heistline check: {} is valid\n", dir.string());
    return 0;
}

struct PlayOptions {
    double maxSeconds = 600;
    int chapters = 0;        // stop after this many chapters won; 0: no limit
    std::string startScene;  // default: the first scene of the build
    int chapter = 0;         // from 1; 0 keeps the profile's choice
    hl::AutopilotOptions autopilot;
};

// Counts the chapters won, and whether the main menu has come back since the last one.
class ChapterCount final : public hl::TraceSink {
public:
    void Record(const hl::TraceEvent& event) override {
        const std::string name = event.data.value("name", "");
        if (event.kind == "analytics" && event.data.value("status", "") == "Complete" &&
            name.ends_with("_Complete")) {
            ++won;
            menuSince = false;
        }
        if (event.kind == "scene" && name == "MainMenu" &&
            event.data.value("phase", "") == "activated")
            menuSince = true;
    }
    int won = 0;
    bool menuSince = false;
};

int Play(hl::SessionOptions options, const PlayOptions& play) {
    // A broken scene file stops the run before anything, the profile included, is touched.
    const std::vector<hl::SceneIssue> issues = hl::CheckContent(options.contentDir);
    if (!issues.empty()) {
        for (const hl::SceneIssue& issue : issues) std::cerr << issue.ToString() << '\n';
        return 1;
    }
    const std::string firstScene =
        play.startScene.empty() ? hl::FirstScene(options.contentDir) : play.startScene;
    hl::Timeline timeline(std::cout);  // outlives the session: the engine's teardown still reports
    hl::Session session(options);
    session.AddSink(timeline);
    ChapterCount chapters;
    session.AddSink(chapters);
    if (play.chapter > 0) hl::PlayerPrefHandler::SetSelectedChapter(play.chapter - 1);
    session.Start(firstScene);
    hl::Engine& engine = session.engine();
    hl::Autopilot autopilot(play.autopilot);
    const auto wallStart = std::chrono::steady_clock::now();
    // Why the run stops, then a summary of where the player got.
    const auto stop = [&](const std::string& why) {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        std::cout << fmt::format("{:9.3f}s  {}; stopping\n", engine.clock().unscaledTime(), why);
        std::cout << fmt::format(
            "summary: {} chapter(s) unlocked, {} won this run; cash {}, diamonds {}; level {} "
            "({}); {:.1f} s of game time played in {:.1f} s of wall time\n",
            hl::PlayerPrefHandler::GetTotalUnlockedChapters(), chapters.won,
            hl::PlayerPrefHandler::GetCash(), hl::PlayerPrefHandler::GetDiamonds(),
            hl::PlayerPrefHandler::GetPlayerLevel(), hl::PlayerPrefHandler::GetPlayerRank(),
            engine.clock().time(), wall.count());
        return 0;
    };
    // Work started late in a frame (a fade a routine has just begun) shows up in the next one,
    // so the game counts as idle only after two quiet frames in a row.
    int quietFrames = 0;
    while (engine.clock().unscaledTime() < play.maxSeconds) {
        const bool busy = autopilot.Act(engine);
        session.Frame();
        if (play.chapters > 0 && chapters.won >= play.chapters && chapters.menuSince)
            return stop(fmt::format("{} chapter(s) played", chapters.won));
        if (hl::DeviceServices::Of(engine).quitRequested()) return stop("the game quit");
        quietFrames = busy || engine.HasPendingWork() ? 0 : quietFrames + 1;
        if (quietFrames == 2) return stop("nothing more happens");
    }
    return stop("time limit reached");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Heistline: a story-driven crime action game, played headless."};
    app.require_subcommand(1);

    hl::SessionOptions session;
    session.contentDir = HEISTLINE_CONTENT_DIR;
    std::string profile, trace;
    PlayOptions playOptions;

    CLI::App* play = app.add_subcommand(
        "play", "Play the game from its first scene until nothing more happens.");
    play->add_option("--content", session.contentDir, "Content folder")
        ->check(CLI::ExistingDirectory);
    play->add_option("--profile", profile, "Profile file (default: the user's data folder)");
    play->add_flag("--fresh", session.freshProfile, "Start from an empty profile");
    play->add_option("--trace", trace, "Write the trace as JSON Lines to this file");
    play->add_option("--frame-time", session.frameTime, "Seconds per frame")
        ->check(CLI::PositiveNumber);
    play->add_option("--seed", session.seed, "Random seed");
    play->add_option("--max-seconds", playOptions.maxSeconds, "Stop after this much real time")
        ->check(CLI::PositiveNumber);
    play->add_option("--start", playOptions.startScene,
                     "Start at this scene instead of the splash");
    play->add_option("--chapter", playOptions.chapter,
                     "Select this chapter (from 1) before starting")
        ->check(CLI::Range(1, 10));
    play->add_flag("--lose", playOptions.autopilot.lose, "Let the player die once, then respawn");
    play->add_flag("--skip-cutscenes", playOptions.autopilot.skipCutscenes,
                   "Press skip when a cutscene offers it");
    play->add_option("--chapters", playOptions.chapters,
                     "Stop once this many chapters are won and the menu is back")
        ->check(CLI::PositiveNumber);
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

    std::filesystem::path checkDir = HEISTLINE_CONTENT_DIR;
    CLI::App* check = app.add_subcommand("check", "Validate every scene file of a content folder.");
    check->add_option("dir", checkDir, "Content folder (default: the game's content)");

    CLI11_PARSE(app, argc, argv);
    try {
        if (!profile.empty()) session.profile = profile;
        if (!trace.empty()) session.traceFile = trace;
        if (*play) return Play(session, playOptions);
        if (*run) {
            hl::ScriptRunOptions options{session.contentDir, session.traceFile};
            return hl::RunScript(script, options, std::cout, std::cerr);
        }
        if (*check) return Check(checkDir);
    } catch (const std::exception& e) {
        std::cerr << "heistline: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
