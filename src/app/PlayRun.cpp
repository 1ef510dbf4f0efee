// The play loop: the autopilot acts before each frame; the trace tells the loop which chapters
// have been won and whether the highway mission is done.
#include "app/PlayRun.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <set>

#include "app/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/data/SceneFile.h"
#include "platform/device/DeviceServices.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {
namespace {

// Follows the run's progress from the trace: the chapters won and the highway mission completed
// (a completion sent from the highway scene), and whether the main menu has come back since.
class PlayProgress final : public TraceSink {
public:
    void Record(const TraceEvent& event) override {
        const std::string name = event.data.value("name", "");
        if (event.kind == "scene" && event.data.value("phase", "") == "activated") {
            scene_ = name;
            if (name == "MainMenu") menuSince = true;
        }
        if (event.kind != "analytics" || event.data.value("status", "") != "Complete" ||
            !name.ends_with("_Complete"))
            return;
        menuSince = false;
        if (scene_ == "Highway") {
            highwayDone = true;
            return;
        }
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

}  // namespace

int ParseUntilChapter(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += w;
    int chapter = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "chapter%d%c", &chapter, &rest) != 1) return 0;
    return chapter >= 1 && chapter <= PlayOptions::kLastChapter ? chapter : 0;
}

PlayResult Play(SessionOptions options, const PlayOptions& play, std::ostream& out,
                std::ostream& err) {
    PlayResult result;
    // A broken scene file stops the run before anything, the profile included, is touched.
    const std::vector<SceneIssue> issues = CheckContent(options.contentDir);
    if (!issues.empty()) {
        for (const SceneIssue& issue : issues) err << issue.ToString() << '\n';
        result.exitCode = 1;
        result.stopReason = "the content has problems";
        return result;
    }
    const std::string firstScene =
        play.startScene.empty() ? FirstScene(options.contentDir) : play.startScene;
    Timeline timeline(out);  // outlives the session: the engine's teardown still reports
    Session session(options);
    session.AddSink(timeline);
    PlayProgress progress;
    session.AddSink(progress);
    if (play.chapter > 0) PlayerPrefHandler::SetSelectedChapter(play.chapter - 1);
    session.Start(firstScene);
    Engine& engine = session.engine();
    Autopilot autopilot(play.autopilot);
    const auto wallStart = std::chrono::steady_clock::now();
    // Why the run stops, then a summary of where the player got.
    const auto stop = [&](const std::string& why) {
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        result.stopReason = why;
        result.chaptersWon = progress.won;
        result.highwayDone = progress.highwayDone;
        result.gameSeconds = engine.clock().time();
        result.wallSeconds = wall.count();
        out << fmt::format("{:9.3f}s  {}; stopping\n", engine.clock().unscaledTime(), why);
        out << fmt::format(
            "summary: {} chapter(s) unlocked, {} won this run{}; cash {}, diamonds {}; level {} "
            "({}); {:.1f} s of game time played in {:.1f} s of wall time\n",
            PlayerPrefHandler::GetTotalUnlockedChapters(), progress.won,
            progress.highwayDone ? ", highway mission complete" : "", PlayerPrefHandler::GetCash(),
            PlayerPrefHandler::GetDiamonds(), PlayerPrefHandler::GetPlayerLevel(),
            PlayerPrefHandler::GetPlayerRank(), result.gameSeconds, result.wallSeconds);
        return result;
    };
    // Work started late in a frame (a fade a routine has just begun) shows up in the next one,
    // so the game counts as idle only after two quiet frames in a row.
    int quietFrames = 0;
    while (engine.clock().unscaledTime() < play.maxSeconds) {
        // The highway comes after the last chapter, when the whole game is played.
        autopilot.SetHighwayWanted(play.wholeGame() && progress.Won(PlayOptions::kLastChapter) &&
                                   !progress.highwayDone);
        const bool busy = autopilot.Act(engine);
        session.Frame();
        if (progress.menuSince) {
            if (play.chapters > 0 && progress.won >= play.chapters)
                return stop(fmt::format("{} chapter(s) played", progress.won));
            if (play.untilChapter > 0 && progress.Won(play.untilChapter))
                return stop(fmt::format("chapter {} played", play.untilChapter));
            if (play.wholeGame() && progress.highwayDone) return stop("the whole game played");
        }
        if (DeviceServices::Of(engine).quitRequested()) return stop("the game quit");
        quietFrames = busy || engine.HasPendingWork() ? 0 : quietFrames + 1;
        if (quietFrames == 2) return stop("nothing more happens");
    }
    return stop("time limit reached");
}

}  // namespace hl
