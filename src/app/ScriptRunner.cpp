// The scripted-session loop: runs every step whose gate holds, then a frame, until the last step
// is done, an expectation fails or the real-time limit is reached.
#include "app/ScriptRunner.h"

#include <fmt/format.h>

#include <fstream>
#include <limits>

#include "app/Expectations.h"
#include "app/PictureCheck.h"
#include "app/Script.h"
#include "app/ScriptSteps.h"
#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoading.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneComposer.h"
#include "platform/data/SceneFile.h"
#include "platform/kits/dailyreward/DailyRewardClock.h"

namespace hl {
namespace {

// Frame times summed over many frames drift by rounding; a wait of 1 s at 1/60 s per frame must
// end after 60 frames, not 61.
constexpr double kTimeTolerance = 1e-9;

// Runs one script against a started session as a small state machine: next_ picks the step, begun_
// tells whether its gate is behind it, and scanFrom_ marks the first trace event it may still
// match. Run alternates Advance, which moves through the steps, with one frame of the game. The
// script, session and recorder are held by reference and must outlive this object.
class ScriptRun {
public:
    ScriptRun(const Script& script, Session& session, const TraceRecorder& recorder, View* view,
              std::filesystem::path picturesDir)
        : script_(script),
          session_(session),
          engine_(session.engine()),
          trace_(recorder.events),
          view_(view),
          picturesDir_(std::move(picturesDir)) {
        // Without autopilot settings in the script autopilot_ stays empty, and frames run with the
        // steps alone.
        if (script.autopilot) autopilot_.emplace(*script.autopilot);
    }

    // None when every step was done, else the failing place and why.
    std::optional<ScriptError> Run() {
        while (true) {
            // Steps come before the frame, so those whose gates hold right after the start act
            // before the first frame. A script with no steps ends here without running one.
            if (std::optional<ScriptError> failure = Advance()) return failure;
            if (next_ == script_.steps.size()) return std::nullopt;
            // Checked after Advance, so a step that becomes ready just as the limit is reached
            // still runs. The return above guarantees that next_ is a valid index here, which
            // TimedOut and the handler below rely on.
            if (engine_.clock().unscaledTime() + kTimeTolerance >= script_.maxSeconds)
                return TimedOut();
            try {
                if (autopilot_) autopilot_->Act(engine_);
                session_.Frame();
            } catch (const std::exception& e) {
                // The exception is reported at the step that was waiting while the frame ran,
                // since that is the closest place in the script.
                return ScriptError(script_.steps[next_].pointer,
                                   fmt::format("the game stopped: {}", e.what()));
            }
        }
    }

private:
    enum class Progress { Done, Waiting };

    // Runs steps until one has to wait for a later frame.
    std::optional<ScriptError> Advance() {
        // One call can finish several steps in the same frame, as long as none of them has to
        // wait.
        while (next_ < script_.steps.size()) {
            const ScriptStep& step = script_.steps[next_];
            if (!begun_) {
                // The gate is asked only until it holds once. An `until` condition that turns
                // false again during a long wait therefore does not hold the step back.
                if (GateWaiting(step)) return std::nullopt;
                Begin(step);
            }
            std::optional<ScriptError> failure;
            // On Waiting, begun_ stays true, so the next call skips the gate and Begin and comes
            // straight back to Act with the same due time.
            if (Act(step, failure) == Progress::Waiting) return std::nullopt;
            if (failure) return failure;
            // The per-step flags are cleared together with the move to the next step. scanFrom_ is
            // carried over on purpose: Act has already set it to where the next step may start
            // looking.
            ++next_;
            begun_ = false;
            afterSeen_ = false;
        }
        return std::nullopt;
    }

    // The gates are combined with "and" and tested in a fixed order, which TimedOut repeats to
    // name the one that blocks. While a time or frame gate waits, scanFrom_ is left alone, so an
    // `after` event that arrives in the meantime is still found later.
    [[nodiscard]] bool GateWaiting(const ScriptStep& step) {
        const Clock& clock = engine_.clock();
        if (step.at && clock.time() + kTimeTolerance < *step.at) return true;
        if (step.atRealtime && clock.unscaledTime() + kTimeTolerance < *step.atRealtime)
            return true;
        if (step.frame && clock.frameCount() < *step.frame) return true;
        if (step.after && !afterSeen_) {
            const std::optional<std::size_t> at = FindEvent(*step.after, trace_, scanFrom_);
            if (!at) {
                // Everything recorded so far has been searched without a match, so the next try
                // looks only at newer events.
                scanFrom_ = trace_.size();
                return true;
            }
            // Remembered across frames, because the event must not be demanded a second time while
            // the `until` conditions are still failing.
            afterSeen_ = true;
            // Only what follows the awaited event counts for this step's own wait.
            scanFrom_ = *at + 1;
        }
        // CheckCondition returns a reason when the condition fails and nothing when it holds. It
        // gets the whole trace, not just the part from scanFrom_, as trace conditions count from
        // the start of the run.
        for (const Condition& c : step.until)
            if (CheckCondition(c, engine_, trace_)) return true;
        return false;
    }

    // Fixes the end of a wait at the moment the gate opens: a 2 s wait whose gate holds at game
    // time 5 s is due at 7 s. Must run once per step, since a repeat on a later frame would push
    // the end away. Actions other than the three timed waits need no preparation.
    void Begin(const ScriptStep& step) {
        begun_ = true;
        const Clock& clock = engine_.clock();
        if (const auto* wait = std::get_if<WaitAction>(&step.action))
            dueTime_ = clock.time() + wait->seconds;
        if (const auto* wait = std::get_if<WaitRealtimeAction>(&step.action))
            dueTime_ = clock.unscaledTime() + wait->seconds;
        if (const auto* wait = std::get_if<WaitFramesAction>(&step.action)) {
            const std::int64_t now = clock.frameCount();
            // Compares before adding, because signed overflow is undefined. At frame 100, a count
            // above the maximum minus 100 is clamped to the maximum instead of wrapping to a
            // negative frame that would be due at once.
            dueFrame_ = wait->frames > std::numeric_limits<std::int64_t>::max() - now
                            ? std::numeric_limits<std::int64_t>::max()
                            : now + wait->frames;
        }
    }

    // Does the step's action, or reports that it waits. Sets where the next step's events start:
    // after an awaited event, at the end of a wait, and before what an action caused itself.
    Progress Act(const ScriptStep& step, std::optional<ScriptError>& failure) {
        const Clock& clock = engine_.clock();
        // The branches cover the waits, expectations and screenshots; every other action type
        // falls to the last one and goes to PerformAction. A new kind of action that waits needs
        // its own branch here, and its own wording in TimedOut.
        return std::visit(
            [&](const auto& action) {
                using A = std::decay_t<decltype(action)>;
                if constexpr (std::is_same_v<A, WaitAction>) {
                    if (clock.time() + kTimeTolerance < dueTime_) return Progress::Waiting;
                    // Events that came during the wait are dropped for the next step, which sees
                    // only what follows.
                    scanFrom_ = trace_.size();
                } else if constexpr (std::is_same_v<A, WaitRealtimeAction>) {
                    if (clock.unscaledTime() + kTimeTolerance < dueTime_) return Progress::Waiting;
                    scanFrom_ = trace_.size();
                } else if constexpr (std::is_same_v<A, WaitFramesAction>) {
                    if (clock.frameCount() < dueFrame_) return Progress::Waiting;
                    scanFrom_ = trace_.size();
                } else if constexpr (std::is_same_v<A, WaitForAction>) {
                    const std::optional<std::size_t> at =
                        FindEvent(action.pattern, trace_, scanFrom_);
                    if (!at) {
                        scanFrom_ = trace_.size();
                        return Progress::Waiting;
                    }
                    // Events after the match stay visible even if they came in the same frame.
                    // With events A, B, A and a wait for B, the match is at index 1 and the next
                    // step starts at index 2, so it can still find the second A.
                    scanFrom_ = *at + 1;
                } else if constexpr (std::is_same_v<A, ExpectAction>) {
                    // The first failing condition ends the check, and no picture is drawn then.
                    for (const Condition& c : action.conditions)
                        if (std::optional<std::string> why = CheckCondition(c, engine_, trace_)) {
                            failure = ScriptError(c.pointer, *why);
                            break;
                        }
                    if (!failure) failure = CheckPicture(action);
                    scanFrom_ = trace_.size();
                } else if constexpr (std::is_same_v<A, ScreenshotAction>) {
                    failure = SaveScreenshot(action, step.actionPointer);
                    scanFrom_ = trace_.size();
                } else {
                    // Taken before the action so that events it writes immediately can satisfy the
                    // next step. If 10 events exist and a click adds 3, the next step starts at
                    // index 10 and sees all three; starting at 13 would miss them and could wait
                    // until the limit.
                    const std::size_t before = trace_.size();
                    if (std::optional<std::string> why = PerformAction(step.action, engine_))
                        failure = ScriptError(step.actionPointer, *why);
                    scanFrom_ = before;
                }
                return Progress::Done;
            },
            step.action);
    }

    // The game as it stands after the last frame; drawing it changes nothing in the game.
    Picture Take() {
        // view_ is not tested for null here. RunScript makes a view whenever needsView() is true,
        // so needsView() has to cover every action that leads to this call.
        view_->Draw(engine_);
        return view_->ReadPixels();
    }

    std::optional<ScriptError> SaveScreenshot(const ScreenshotAction& shot,
                                              const std::string& pointer) {
        const std::filesystem::path file = picturesDir_ / shot.file;
        std::error_code ignored;
        // An error here is ignored because the save below decides whether the step fails.
        std::filesystem::create_directories(file.parent_path(), ignored);
        if (!Take().SavePng(file))
            return ScriptError(pointer,
                               fmt::format("cannot save the picture as {}", file.string()));
        return std::nullopt;
    }

    std::optional<ScriptError> CheckPicture(const ExpectAction& expect) {
        // Leaves before Take, so an expectation without picture checks works when there is no
        // view.
        if (expect.pixels.empty() && !expect.image) return std::nullopt;
        // One picture serves all the checks of the step, so they judge the same image and it is
        // drawn only once.
        const Picture picture = Take();
        for (const PixelCheck& check : expect.pixels)
            if (std::optional<std::string> why = CheckPixels(check, picture, engine_))
                return ScriptError(check.pointer, *why);
        if (expect.image)
            if (std::optional<std::string> why = CheckImage(*expect.image, picture, picturesDir_))
                return ScriptError(expect.image->pointer, *why);
        return std::nullopt;
    }

    // Works out again what the current step is waiting for and points at that part of the script.
    // The tests use the same order and tolerance as GateWaiting, so the message names the first
    // gate that blocks.
    [[nodiscard]] ScriptError TimedOut() {
        const ScriptStep& step = script_.steps[next_];
        const Clock& clock = engine_.clock();
        // Holds for a step whose action has begun; the gate branches below replace it with the
        // place of the gate.
        std::string pointer = step.actionPointer;
        std::string what;
        if (!begun_) {
            if (step.at && clock.time() + kTimeTolerance < *step.at) {
                pointer = step.pointer + "/at";
                what = fmt::format("for game time {} s (it is {:.3f} s)", *step.at, clock.time());
            } else if (step.atRealtime &&
                       clock.unscaledTime() + kTimeTolerance < *step.atRealtime) {
                pointer = step.pointer + "/atRealtime";
                what = fmt::format("for real time {} s", *step.atRealtime);
            } else if (step.frame && clock.frameCount() < *step.frame) {
                pointer = step.pointer + "/frame";
                what =
                    fmt::format("for frame {} (it is frame {})", *step.frame, clock.frameCount());
            } else if (step.after && !afterSeen_) {
                pointer = step.pointer + "/after";
                what = "for an event " + Describe(*step.after);
            } else {
                for (const Condition& c : step.until)
                    if (std::optional<std::string> why = CheckCondition(c, engine_, trace_)) {
                        pointer = c.pointer;
                        what = "until this holds: " + *why;
                        break;
                    }
            }
        } else if (const auto* wait = std::get_if<WaitForAction>(&step.action)) {
            what = "for an event " + Describe(wait->pattern);
        } else if (std::holds_alternative<WaitAction>(step.action)) {
            what = fmt::format("for game time {:.3f} s (it is {:.3f} s)", dueTime_, clock.time());
        } else if (std::holds_alternative<WaitFramesAction>(step.action)) {
            what = fmt::format("for frame {} (it is frame {})", dueFrame_, clock.frameCount());
        } else {
            // Only the real-time wait is left: the other actions finish in the call that begins
            // them, so they are never found waiting here.
            what = fmt::format("for real time {:.3f} s", dueTime_);
        }
        return ScriptError(
            pointer, fmt::format("still waiting {} when the limit of {} s of real time was reached",
                                 what, script_.maxSeconds));
    }

    const Script& script_;
    Session& session_;
    Engine& engine_;
    // Refers to the recorder's own list, which grows while the game runs. Positions in it are kept
    // as indices, which stay valid when the vector reallocates.
    const std::vector<TraceEvent>& trace_;
    std::size_t next_ = 0;      // the step being run
    bool begun_ = false;        // its gate held and its action has begun
    bool afterSeen_ = false;    // its `after` event came
    std::size_t scanFrom_ = 0;  // where the events the step may still look at begin
    // On the game clock for a game-time wait and on the real-time clock for a real-time one; the
    // action's type tells which. Meaningful only after Begin has set it for the current step.
    double dueTime_ = 0;
    std::int64_t dueFrame_ = 0;
    std::optional<Autopilot> autopilot_;
    View* view_;  // null when the script takes no pictures
    std::filesystem::path picturesDir_;
};

}  // namespace

// Goes from cheap checks to costly ones: read and parse the script, check the content, then build
// and start the session, make the view and run the steps. Each failure is written to `err` and
// returns 1; the summary on `out` appears only on success.
int RunScript(const std::filesystem::path& scriptFile, const ScriptRunOptions& options,
              std::ostream& out, std::ostream& err) {
    const std::string name = scriptFile.string();
    // Always returns 1, so callers can report and leave in one statement. The pointer is left out
    // when the problem has no place in the script; otherwise a line reads like "demo.json:
    // /steps/3/click: message".
    auto fail = [&](const std::string& pointer, const std::string& message) {
        err << name << ": " << (pointer.empty() ? "" : pointer + ": ") << message << '\n';
        return 1;
    };

    const std::optional<std::string> text = ReadSceneText(scriptFile);
    if (!text) return fail("", "cannot be read");
    nlohmann::json document;
    try {
        document = ParseJsonText(*text, name);
    } catch (const SceneFileError& e) {
        for (const SceneIssue& issue : e.issues) err << issue.ToString() << '\n';
        return 1;
    }
    Script script;
    try {
        script = ParseScript(document);
    } catch (const ScriptError& e) {
        return fail(e.pointer(), e.what());
    }

    // A broken scene file stops the run before the game starts, as it does for `play`.
    const std::vector<SceneIssue> issues = CheckContent(options.contentDir);
    // Lists every issue before giving up, so they can all be mended in one pass.
    for (const SceneIssue& issue : issues) err << issue.ToString() << '\n';
    if (!issues.empty())
        return fail("", fmt::format("the content in {} has {} problem(s)",
                                    options.contentDir.string(), issues.size()));

    // Asked for only after the content check has passed.
    const std::string firstScene = script.scene ? *script.scene : FirstScene(options.contentDir);
    SessionOptions sessionOptions;
    sessionOptions.contentDir = options.contentDir;
    sessionOptions.memoryProfile = true;
    sessionOptions.traceFile = options.traceFile;
    sessionOptions.frameTime = script.frameTime;
    sessionOptions.seed = script.seed;
    sessionOptions.offline = script.offline;
    sessionOptions.noFill = script.noFill;
    // Outlives the session: tearing the scenes down may still write events.
    TraceRecorder recorder;
    Session session(sessionOptions);
    // The preset is the profile as the game finds it at start, not something the game wrote.
    for (const auto& [key, value] : script.profile) session.profile().Set(key, value);
    if (script.today) DailyRewardClock::Of(session.engine()).settings.today = *script.today;
    // Added before Start so that events written while the first scene starts are recorded. The
    // first step searches from index 0 and can match them.
    session.AddSink(recorder);
    try {
        session.Start(firstScene);
    } catch (const SceneLoadError& e) {
        // The scene is blamed on the script only if the script named it; a default scene has no
        // place there to point at.
        return fail(script.scene ? "/scene" : "", e.what());
    }

    // Declared after the session, so it is destroyed before it.
    std::unique_ptr<View> view;
    if (script.needsView()) {
        // This reason stands when there is no factory; otherwise the text is handed to the factory
        // along with the size.
        std::string why = "this program has no offscreen view";
        if (options.viewFactory)
            view = options.viewFactory(script.viewWidth, script.viewHeight, why);
        if (!view) return fail("", "takes pictures, and no view can be made to draw them: " + why);
    }
    ScriptRun run(script, session, recorder, view.get(), options.picturesDir);
    if (std::optional<ScriptError> failure = run.Run())
        return fail(failure->pointer(), failure->what());

    const Clock& clock = session.engine().clock();
    out << fmt::format(
        "{}: {} step(s) done; {} frames, {:.3f} s of game time, {:.3f} s of real time\n", name,
        script.steps.size(), clock.frameCount(), clock.time(), clock.unscaledTime());
    return 0;
}

}  // namespace hl
