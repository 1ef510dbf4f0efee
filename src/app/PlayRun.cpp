// The play loop: the autopilot (when it plays) acts before each frame; the trace tells the loop
// which chapters have been won and whether the highway mission is done.
#include "app/PlayRun.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <set>

#include "app/Recorder.h"
#include "app/Storyboard.h"
#include "app/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/device/DeviceServices.h"
#include "platform/kits/dailyreward/DailyRewardClock.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {

// Follows the run's progress from the trace: the chapters won and the highway mission completed
// (a completion sent from the highway scene), and whether the main menu has come back since.
class PlayRun::Progress final : public TraceSink {
public:
    void Record(const TraceEvent& event) override {
        // Events without a name give an empty string, which matches none of the tests below.
        const std::string name = event.data.value("name", "");
        if (event.kind == "scene" && event.data.value("phase", "") == "activated") {
            scene_ = name;
            if (name == "MainMenu") menuSince = true;
        }
        if (event.kind != "analytics" || event.data.value("status", "") != "Complete" ||
            !name.ends_with("_Complete"))
            return;
        // A win clears the flag, so a visit to the menu before it does not count; the menu has to
        // be activated again before a goal can stop the run.
        menuSince = false;
        // Which mission was completed is judged by the scene activated last, not by the event's
        // name. A highway completion is not added to the chapters won.
        if (scene_ == "Highway") {
            highwayDone = true;
            return;
        }
        // Counts completions, replays included, while the set below holds distinct chapters:
        // winning chapter 3 twice makes won 2 and the set {3}. A completion name without a chapter
        // number still counts here.
        ++won;
        int chapter = 0;
        if (std::sscanf(name.c_str(), "Chapter_%d_Complete", &chapter) == 1)
            wonChapters_.insert(chapter);
    }
    [[nodiscard]] bool Won(int chapter) const { return wonChapters_.count(chapter) > 0; }

    int won = 0;
    bool highwayDone = false;
    bool menuSince = false;

private:
    std::set<int> wonChapters_;
    std::string scene_;
};

int ParseUntilChapter(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += w;
    int chapter = 0;
    char rest = 0;
    // The extra character catches trailing text: "chapter3" converts one value and is accepted,
    // "chapter3x" converts two and gives 0. Joining the words first makes "chapter 3" read the
    // same way.
    if (std::sscanf(text.c_str(), "chapter%d%c", &chapter, &rest) != 1) return 0;
    return chapter >= 1 && chapter <= PlayOptions::kLastChapter ? chapter : 0;
}

PlayRun::PlayRun(SessionOptions options, PlayOptions play, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), play_(std::move(play)), out_(out), err_(err) {}

// The session goes first, while the sinks it reports to still exist. By declaration order alone
// the recorder and autopilot would be destroyed before it.
PlayRun::~PlayRun() {
    session_.reset();
}

bool PlayRun::Prepare() {
    // A broken scene file stops the run before anything, the profile included, is touched.
    const std::vector<SceneIssue> issues = CheckContent(options_.contentDir);
    if (!issues.empty()) {
        for (const SceneIssue& issue : issues) err_ << issue.ToString() << '\n';
        result_.exitCode = 1;
        result_.stopReason = "the content has problems";
        return false;
    }
    firstScene_ = play_.startScene.empty() ? FirstScene(options_.contentDir) : play_.startScene;
    // Sinks are handed to the session by reference, so they are owned here and must stay alive
    // until the session is gone.
    timeline_ = std::make_unique<Timeline>(out_, play_.verbose);
    session_ = std::make_unique<Session>(options_);
    session_->AddSink(*timeline_);
    progress_ = std::make_unique<Progress>();
    session_->AddSink(*progress_);
    if (play_.storyboard) {
        constexpr int kWidth = 1280, kHeight = 720;
        // This reason stands when no factory was given; a factory receives the string and can
        // replace it with its own.
        std::string why = "this program has no offscreen view";
        std::unique_ptr<View> view;
        if (play_.viewFactory) view = play_.viewFactory(kWidth, kHeight, why);
        if (!view) {
            err_ << "heistline: no storyboard: " << why << '\n';
            result_.exitCode = 1;
            result_.stopReason = "no view to draw the storyboard";
            return false;
        }
        storyboard_ = std::make_unique<Storyboard>(*play_.storyboard, std::move(view));
        session_->AddSink(*storyboard_);
    }
    // Chapters count from 1 in the options and from 0 in the profile, so chapter 3 is stored as 2.
    // This has to come before the recorder copies the profile below, or a replay would start from
    // the earlier choice.
    if (play_.chapter > 0) PlayerPrefHandler::SetSelectedChapter(play_.chapter - 1);
    autopilot_ = std::make_unique<Autopilot>(play_.autopilot);
    if (play_.record) {
        // The start as the game finds it: the profile before the first scene touches it.
        Recorder::Start start;
        start.scene = firstScene_;
        start.frameTime = session_->frameTime();
        start.seed = options_.seed;
        start.offline = options_.offline;
        start.noFill = options_.noFill;
        start.today = DailyRewardClock::Of(session_->engine()).Today();
        start.profile = session_->profile().All();
        // Left unset when a person plays, so the recording's start carries autopilot options just
        // for runs the autopilot played.
        if (play_.autopilotPlays) start.autopilot = play_.autopilot;
        recorder_ = std::make_unique<Recorder>(*play_.record, std::move(start));
    }
    return true;
}

void PlayRun::Start() {
    session_->Start(firstScene_);
    // Taken after the session's start call returns, so the time spent in that call is not part of
    // the wall time.
    wallStart_ = std::chrono::steady_clock::now();
}

// Needs a successful Prepare and a Start before it, since it reads the session, the progress and
// the wall clock's start.
PlayResult PlayRun::Stop(const std::string& why) {
    Engine& engine = session_->engine();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart_;
    result_.stopReason = why;
    result_.chaptersWon = progress_->won;
    result_.highwayDone = progress_->highwayDone;
    result_.gameSeconds = engine.clock().time();
    result_.wallSeconds = wall.count();
    // The timeline writes to the same stream, so it is finished before the stop line and the
    // summary are printed.
    timeline_->Finish();
    out_ << fmt::format("{:9.3f}s  {}; stopping\n", engine.clock().unscaledTime(), why);
    if (storyboard_) {
        storyboard_->Finish();
        out_ << fmt::format("storyboard: {} picture(s) in {}\n", storyboard_->pictureCount(),
                            (storyboard_->folder() / "index.html").string());
    }
    if (recorder_) {
        recorder_->End(engine.clock().frameCount(), engine.activeScene().name());
        out_ << fmt::format("recorded {} step(s) in {}\n", recorder_->stepCount(),
                            play_.record->string());
    }
    // Unlocked chapters, cash and level come from the profile and can include earlier play; the
    // chapters won come from this run's trace.
    out_ << fmt::format(
        "summary: {} chapter(s) unlocked, {} won this run{}; cash {}, diamonds {}; level {} "
        "({}); {:.1f} s of game time played in {:.1f} s of wall time\n",
        PlayerPrefHandler::GetTotalUnlockedChapters(), progress_->won,
        progress_->highwayDone ? ", highway mission complete" : "", PlayerPrefHandler::GetCash(),
        PlayerPrefHandler::GetDiamonds(), PlayerPrefHandler::GetPlayerLevel(),
        PlayerPrefHandler::GetPlayerRank(), result_.gameSeconds, result_.wallSeconds);
    return result_;
}

std::optional<std::string> PlayRun::Frame() {
    const bool autopilot = play_.autopilotPlays;
    Engine& engine = session_->engine();
    // Tested before anything runs, so a run at its limit plays no further frame. Unscaled time is
    // used, which goes on counting when the game slows or stops its own clock.
    if (engine.clock().unscaledTime() >= play_.maxSeconds) return "time limit reached";
    const Progress& progress = *progress_;
    bool busy = false;
    if (autopilot) {
        // The highway comes after the last chapter, when the whole game is played.
        autopilot_->SetHighwayWanted(play_.wholeGame() && progress.Won(PlayOptions::kLastChapter) &&
                                     !progress.highwayDone);
        busy = autopilot_->Act(engine);
    }
    session_->Frame();
    // The callback and the storyboard come after the session's frame, so both see the state that
    // frame left behind.
    if (play_.afterFrame) play_.afterFrame(engine, session_->frameTime());
    if (storyboard_) storyboard_->AfterFrame(engine);
    // Goals are tested once the main menu is back, so the run does not end in the middle of a
    // win's closing scenes. With a goal of 2 chapters, the second win alone does not stop it.
    if (progress.menuSince) {
        if (play_.chapters > 0 && progress.won >= play_.chapters)
            return fmt::format("{} chapter(s) played", progress.won);
        if (play_.untilChapter > 0 && progress.Won(play_.untilChapter))
            return fmt::format("chapter {} played", play_.untilChapter);
        if (play_.wholeGame() && progress.highwayDone) return "the whole game played";
    }
    // Comes after the goals, so a goal reached in the same frame as a quit is the reason given.
    if (DeviceServices::Of(engine).quitRequested()) return "the game quit";
    // A person may sit idle as long as they like, so the quiet-frame stop below applies to the
    // autopilot alone.
    if (!autopilot) return std::nullopt;
    // Work started late in a frame (a fade a routine has just begun) shows up in the next one,
    // so the game counts as idle only after two quiet frames in a row.
    quietFrames_ = busy || engine.HasPendingWork() ? 0 : quietFrames_ + 1;
    // Any busy frame sets the count back to 0: quiet, busy, quiet, quiet stops at the fourth
    // frame.
    if (quietFrames_ == 2) return "nothing more happens";
    return std::nullopt;
}

PlayResult Play(SessionOptions options, const PlayOptions& play, std::ostream& out,
                std::ostream& err) {
    PlayRun run(std::move(options), play, out, err);
    // Stop is skipped when preparation fails, because the parts it reports on may not have been
    // made; the result already holds the exit code and reason.
    if (!run.Prepare()) return run.result();
    run.Start();
    while (true)
        if (std::optional<std::string> why = run.Frame()) return run.Stop(*why);
}

}  // namespace hl
