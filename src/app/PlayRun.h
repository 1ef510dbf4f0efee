// `heistline play`: the autopilot plays from a first scene until the run's goal is reached (the
// whole game, a number of chapters, or a given chapter), the game quits or nothing more happens,
// and the run ends with a summary of where the player got.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/Session.h"
#include "app/View.h"

namespace hl {

struct PlayOptions {
    static constexpr int kLastChapter = 10;

    double maxSeconds = 3600;  // of unscaled game time
    int chapters = 0;          // stop after this many chapters won; 0: no limit
    int untilChapter = 0;      // stop once this chapter (from 1) is won; 0: no limit
    std::string startScene;    // default: the first scene of the build
    int chapter = 0;           // from 1; 0 keeps the profile's choice
    AutopilotOptions autopilot;
    // The timeline prints a line for every event it shows, not the story folded from them.
    bool verbose = false;
    // False: a person plays (in a window), and the run does not stop for being quiet.
    bool autopilotPlays = true;
    // Writes the run as a scripted session that replays it (Recorder).
    std::optional<std::filesystem::path> record;
    // Saves a storyboard of the run there (Storyboard), drawn through views of this factory.
    std::optional<std::filesystem::path> storyboard;
    OffscreenViewFactory viewFactory;
    // Called after every frame with its real seconds: the mixer that follows the sources.
    std::function<void(Engine&, double frameSeconds)> afterFrame;

    // Without a narrower stop, a run plays the whole game: every chapter, then the highway.
    [[nodiscard]] bool wholeGame() const { return chapters == 0 && untilChapter == 0; }
};

// What a run came to, for the summary and for callers that measure it.
struct PlayResult {
    int exitCode = 0;
    std::string stopReason;
    int chaptersWon = 0;
    bool highwayDone = false;
    double gameSeconds = 0;  // scaled game time played
    double wallSeconds = 0;
};

// "chapter N" (as one word or two): N from 1 to the last chapter, or 0 when the words name none.
[[nodiscard]] int ParseUntilChapter(const std::vector<std::string>& words);

class Recorder;
class Storyboard;
class Timeline;

// One run of `play`, a frame at a time, so the headless loop and the window drive the same run:
// the same session, the same progress kept from the trace, the same stops.
class PlayRun {
public:
    PlayRun(SessionOptions options, PlayOptions play, std::ostream& out, std::ostream& err);
    ~PlayRun();
    PlayRun(const PlayRun&) = delete;
    PlayRun& operator=(const PlayRun&) = delete;

    // Checks the content and sets the session up (the chapter chosen included), without loading
    // anything yet; false when the content is broken (the result says so, the problems went to
    // `err`).
    [[nodiscard]] bool Prepare();
    // Loads the first scene.
    void Start();
    // Runs one frame, the autopilot acting before it when it plays. The reason to stop, once the
    // run is over.
    [[nodiscard]] std::optional<std::string> Frame();
    // Ends the run for that reason and prints the summary.
    PlayResult Stop(const std::string& why);

    [[nodiscard]] Session& session() { return *session_; }
    [[nodiscard]] const std::string& firstScene() const { return firstScene_; }
    [[nodiscard]] const PlayOptions& options() const { return play_; }
    [[nodiscard]] const PlayResult& result() const { return result_; }
    // What the person does goes here when the run is recorded; null otherwise.
    [[nodiscard]] Recorder* recorder() { return recorder_.get(); }

private:
    class Progress;
    SessionOptions options_;
    PlayOptions play_;
    std::ostream& out_;
    std::ostream& err_;
    PlayResult result_;
    std::string firstScene_;
    std::unique_ptr<Timeline> timeline_;      // outlives the session: the engine's teardown reports
    std::unique_ptr<Storyboard> storyboard_;  // outlives the session too
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<Recorder> recorder_;
    std::chrono::steady_clock::time_point wallStart_;
    int quietFrames_ = 0;
};

// Plays one run headless, printing the timeline and the summary to `out` and content problems
// to `err`.
PlayResult Play(SessionOptions options, const PlayOptions& play, std::ostream& out,
                std::ostream& err);

}  // namespace hl
