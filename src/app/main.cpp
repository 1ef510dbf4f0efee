// The heistline program: plays the game headless from its first scene, runs scripted sessions,
// and validates content.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/Timeline.h"
#include "platform/data/SceneFile.h"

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

int Play(hl::SessionOptions options, double maxSeconds) {
    // A broken scene file stops the run before anything, the profile included, is touched.
    const std::vector<hl::SceneIssue> issues = hl::CheckContent(options.contentDir);
    if (!issues.empty()) {
        for (const hl::SceneIssue& issue : issues) std::cerr << issue.ToString() << '\n';
        return 1;
    }
    const std::string firstScene = hl::FirstScene(options.contentDir);
    hl::Session session(options);
    hl::Timeline timeline(std::cout);
    session.AddSink(timeline);
    session.Start(firstScene);
    hl::Engine& engine = session.engine();
    while (engine.clock().unscaledTime() < maxSeconds) {
        session.Frame();
        if (!engine.HasPendingWork()) {
            std::cout << fmt::format("{:9.3f}s  nothing more happens; stopping\n",
                                     engine.clock().unscaledTime());
            return 0;
        }
    }
    std::cout << fmt::format("{:9.3f}s  time limit reached; stopping\n",
                             engine.clock().unscaledTime());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Heistline: a story-driven crime action game, played headless."};
    app.require_subcommand(1);

    hl::SessionOptions session;
    session.contentDir = HEISTLINE_CONTENT_DIR;
    std::string profile, trace;
    double maxSeconds = 600;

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
    play->add_option("--max-seconds", maxSeconds, "Stop after this much real time")
        ->check(CLI::PositiveNumber);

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
        if (*play) return Play(session, maxSeconds);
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
