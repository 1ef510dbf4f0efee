// `heistline play`: the autopilot plays from a first scene until the run's goal is reached (the
// whole game, a number of chapters, or a given chapter), the game quits or nothing more happens,
// and the run ends with a summary of where the player got.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/Session.h"

namespace hl {

struct PlayOptions {
    static constexpr int kLastChapter = 10;

    double maxSeconds = 3600;  // of unscaled game time
    int chapters = 0;          // stop after this many chapters won; 0: no limit
    int untilChapter = 0;      // stop once this chapter (from 1) is won; 0: no limit
    std::string startScene;    // default: the first scene of the build
    int chapter = 0;           // from 1; 0 keeps the profile's choice
    AutopilotOptions autopilot;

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

// Plays one run, printing the timeline and the summary to `out` and content problems to `err`.
PlayResult Play(SessionOptions options, const PlayOptions& play, std::ostream& out,
                std::ostream& err);

}  // namespace hl
