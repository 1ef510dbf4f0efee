// The web build's headless program, run under node: `heistline_node.js play` plays the way
// `heistline play --headless` does natively (the autopilot, the same timeline and summary), on
// the real file system, so a run here and a native run can be compared line by line.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/PlayRun.h"

int main(int argc, char** argv) {
    CLI::App app{"Heistline (web build, headless under node)."};
    app.require_subcommand(1);
    hl::SessionOptions session;
    session.contentDir = HEISTLINE_CONTENT_DIR;
    std::string profile, trace;
    hl::PlayOptions playOptions;
    CLI::App* play = app.add_subcommand("play", "The autopilot plays headless.");
    play->add_option("--content", session.contentDir, "Content folder")
        ->check(CLI::ExistingDirectory);
    play->add_option("--profile", profile, "Profile file")->required();
    play->add_flag("--fresh", session.freshProfile, "Start from an empty profile");
    play->add_option("--trace", trace, "Write the trace as JSON Lines to this file");
    play->add_option("--frame-time", session.frameTime, "Seconds per frame")
        ->check(CLI::PositiveNumber);
    play->add_option("--seed", session.seed, "Random seed");
    play->add_option("--max-seconds", playOptions.maxSeconds, "Stop after this much game time")
        ->check(CLI::PositiveNumber);
    play->add_option("--chapters", playOptions.chapters,
                     "Stop once this many chapters are won and the menu is back")
        ->check(CLI::PositiveNumber);
    play->add_option("--chapter", playOptions.chapter, "Select this chapter (from 1) first")
        ->check(CLI::Range(1, hl::PlayOptions::kLastChapter));
    play->add_flag("--verbose", playOptions.verbose, "A timeline line for every event");
    play->add_flag("--offline", session.offline, "Play without internet access");
    play->add_flag("--no-fill", session.noFill, "The ad service has no video to give");
    CLI11_PARSE(app, argc, argv);
    try {
        session.profile = profile;
        if (!trace.empty()) session.traceFile = trace;
        return hl::Play(session, playOptions, std::cout, std::cerr).exitCode;
    } catch (const std::exception& e) {
        std::cerr << "heistline: " << e.what() << '\n';
        return 1;
    }
}
