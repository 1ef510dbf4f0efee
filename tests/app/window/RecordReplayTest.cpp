// Recording and replay: a session a person plays in the window through SDL events (clicks, a
// drag that scrolls, keys, a swipe, the wheel, Escape; chapter 1 won with the keys and the mouse)
// is written as a script, and `heistline run` replays it headless to the same trace, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "app/AutopilotHint.h"
#include "app/ScriptRunner.h"
#include "app/window/WindowedRun.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/ThirdPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

using test::WindowedRun;

// True when the object exists, its button can be clicked and it has a rectangle on screen. Press
// dereferences that rectangle, so the last condition matters as much as the others.
bool Ready(WindowedRun& run, const std::string& path) {
    GameObject* o = run.Find(path);
    const Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->IsClickable() && run.RectOf(path);
}

// The first object tagged Player that has a HealthComponent decides; tagged objects without one
// are passed over. A missing or disabled controller gives false, as does finding no such object.
bool PlayerControllable() {
    for (GameObject* tagged : GameObject::FindGameObjectsWithTag("Player"))
        if (tagged->GetComponent<HealthComponent>()) {
            const auto* c = tagged->GetComponent<ThirdPersonController>();
            return c && c->isActiveAndEnabled();
        }
    return false;
}

// Presses the button once it is there and has settled; false when it never came.
bool Press(WindowedRun& run, const std::string& path) {
    // Waits at most 900 steps for the button.
    if (!run.StepUntil([&] { return Ready(run, path); }, 900)) return false;
    // The rectangle is read after these 60 steps, so a panel still sliding in is clicked where it
    // came to rest. The button has to stay up during them.
    run.Step(60);
    run.Click(run.ToWindow(run.RectOf(path)->center()));
    // The click needs a frame to be taken in. The result is also false when the run ended on that
    // frame.
    return run.Step();
}

// Moves to the start, presses, goes to the end in six equal moves with a frame after each, then
// releases: seven frames in all. A drag of 120 moves 20 at a time.
void Drag(WindowedRun& run, Vector2 from, Vector2 to, Uint8 button = SDL_BUTTON_LEFT) {
    run.MouseMove(run.ToWindow(from));
    run.MouseButton(run.ToWindow(from), true, button);
    for (int i = 1; i <= 6; ++i) {
        // Dividing by 6.0 keeps the fraction; with integers the pointer would stay at the start
        // until the last move.
        run.MouseMove(run.ToWindow(from + (to - from) * (i / 6.0)));
        run.Step();
    }
    run.MouseButton(run.ToWindow(to), false, button);
    run.Step();
}

// The action keys of the recorded steps.
std::set<std::string> ActionsOf(const std::filesystem::path& script) {
    // Steps are objects holding a frame and their action, so the keys other than "frame" are the
    // actions. Two clicks at different frames give one "click" in the set.
    const nlohmann::json document = nlohmann::json::parse(test::ReadFile(script));
    std::set<std::string> actions;
    for (const auto& step : document["steps"])
        for (const auto& [key, value] : step.items())
            if (key != "frame") actions.insert(key);
    return actions;
}

// Where one session's script and trace go. These are paths alone: the files appear once the
// session has run, and last as long as the scratch directory.
struct Recorded {
    std::filesystem::path script, played;
};

Recorded Paths(const test::ScratchDir& dir) {
    return {dir.path() / "session.json", dir.path() / "played.jsonl"};
}

// Runs the script headless with a trace file of its own and compares the two traces as bytes. A
// failed ASSERT here leaves this helper but not the test that called it.
void ExpectTheReplayWritesTheSameTrace(const test::ScratchDir& dir, const Recorded& recorded) {
    SCOPED_TRACE(recorded.script.filename().string());
    const std::filesystem::path replayed = dir.path() / "replayed.jsonl";
    std::ostringstream out, err;
    ScriptRunOptions options;
    options.contentDir = HEISTLINE_CONTENT_DIR;
    options.traceFile = replayed;
    ASSERT_EQ(RunScript(recorded.script, options, out, err), 0)
        << err.str() << test::ReadFile(recorded.script);
    const std::string played = test::ReadFile(recorded.played);
    // Two empty traces would be equal too, so the played one must have some length.
    EXPECT_GT(played.size(), 1000u);
    // Compared inside EXPECT_TRUE, so a mismatch prints the message rather than two whole traces.
    EXPECT_TRUE(played == test::ReadFile(replayed)) << "the replay wrote another trace";
}

// Plays a session from `scene` in a window of that size through `hands` (a person's events),
// recording it; then the recording replays headless to the same trace. The recorded steps'
// actions, for the test to look at.
std::set<std::string> RecordThenReplay(const std::string& scene, int width, int height,
                                       const std::function<void(WindowedRun&)>& hands) {
    test::ScratchDir dir;
    const Recorded recorded = Paths(dir);
    {
        // The window's run lives in this block and is destroyed at its end, before the replay
        // starts and reads what it wrote.
        SessionOptions session = test::WindowSession();
        session.traceFile = recorded.played;
        PlayOptions play;
        play.startScene = scene;
        play.record = recorded.script;
        WindowedRun run(play, session, width, height);
        EXPECT_TRUE(run.ok()) << run.error;
        // ASSERT can't be used in a function that returns a value, so the failure is noted above
        // and the function left here.
        if (!run.ok()) return {};
        hands(run);
        // An ASSERT inside the hands returns from the lambda alone; without this check a broken
        // session would still be replayed.
        if (::testing::Test::HasFatalFailure()) return {};
        run.run().Stop("the test has seen enough");
    }
    ExpectTheReplayWritesTheSameTrace(dir, recorded);
    return ActionsOf(recorded.script);
}

// Goes from the main menu through the weapon panel to the chapter list, then mixes a scrolling
// drag, keys, the wheel and a right-drag before going back.
TEST(RecordReplayTest, AMenuSessionOfClicksDragsAndKeysReplaysToTheSameTrace) {
    const std::set<std::string> actions =
        RecordThenReplay("MainMenu", 640, 360, [](WindowedRun& run) {
            ASSERT_TRUE(Press(run, "Canvas/MainMenuPanel/ModePanel/PlayBtn"));
            ASSERT_TRUE(Press(run, "Canvas/WeaponSelectionPanel/SectionTabs/VestTab"));
            ASSERT_TRUE(Press(run, "Canvas/WeaponSelectionPanel/BottomBar/NextBtn"));
            const std::string list = "Canvas/LevelSelectionPanel/ChapterList";
            // The list is waited for by its rectangle, because Press and Ready want a Button.
            ASSERT_TRUE(run.StepUntil([&] { return run.RectOf(list).has_value(); }, 600));
            run.Step(60);
            const Rect area = *run.RectOf(list);
            // A reference to the live component, so the later reading is current, while the
            // position kept in `before` is a copy.
            const ScrollView& scroll = *run.Find(list)->GetComponent<ScrollView>();
            const Vector2 before = scroll.normalizedPosition();
            // A drag along the chapters, starting on one: the list scrolls, nothing is chosen.
            const Vector2 middle = area.center();
            // Goes left by 0.4 of the list's width, in six moves of a fifteenth each.
            Drag(run, middle, middle - Vector2{area.width * 0.4, 0});
            EXPECT_FALSE(scroll.normalizedPosition() == before) << "the drag scrolled the list";
            run.Key(SDLK_w, true);
            run.Step(3);
            run.Key(SDLK_w, false);
            // Down and up with no frame between them: a tap shorter than a frame has to survive
            // recording as well.
            run.Key(SDLK_PAGEUP, true);
            run.Key(SDLK_PAGEUP, false);
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.y = 1;
            // SDL copies the event into its queue, so the local may go. The frames of the drag
            // below take it in.
            SDL_PushEvent(&wheel);
            Drag(run, middle, middle + Vector2{80, 0}, SDL_BUTTON_RIGHT);
            ASSERT_TRUE(Press(run, "Canvas/LevelSelectionPanel/BottomBar/BackBtn"));
            run.Step(30);
        });
    // These actions must be among those recorded; others may be there too.
    for (const char* action : {"click", "call", "input", "expect"})
        EXPECT_TRUE(actions.count(action)) << action;
}

// Covers what the menu can't: walking, a swipe on the world and pausing, in a smaller window.
TEST(RecordReplayTest, AMissionWalkedSwipedAndPausedReplaysToTheSameTrace) {
    const std::set<std::string> actions =
        RecordThenReplay("Gameplay", 320, 180, [](WindowedRun& run) {
            ASSERT_TRUE(Press(run, "Canvas/SkipBtn"));
            ASSERT_TRUE(run.StepUntil(PlayerControllable, 1200));
            run.Key(SDLK_w, true);
            run.Step(40);
            run.Key(SDLK_w, false);
            const Vector2 world{run.window().width() * 0.45, run.window().height() * 0.6};
            Drag(run, world,
                 world + Vector2{120, 0});  // a swipe on the world, and the trigger held
            // The first Escape pauses and the second resumes, with 20 frames after each so that
            // the recording holds time spent in both states.
            run.Key(SDLK_ESCAPE, true);
            run.Key(SDLK_ESCAPE, false);
            run.Step(20);
            run.Key(SDLK_ESCAPE, true);
            run.Key(SDLK_ESCAPE, false);
            run.Step(20);
        });
    for (const char* action : {"click", "input", "controlMode", "expect"})
        EXPECT_TRUE(actions.count(action)) << action;
}

// Three runs must give one trace: the autopilot in a window, the same options played headless, and
// the replay of the window's recording.
TEST(RecordReplayTest, TheAutopilotInTheWindowWritesTheHeadlessTraceAndReplaysToIt) {
    test::ScratchDir dir;
    const Recorded recorded = Paths(dir);
    PlayOptions play;
    play.startScene = "MainMenu";
    // Both runs share this limit, so they end for the same reason and their traces can be compared
    // to the last byte.
    play.maxSeconds = 6;
    {
        SessionOptions session = test::WindowSession();
        session.traceFile = recorded.played;
        // A copy, so that the headless run below, which uses `play` itself, records no script.
        PlayOptions recording = play;
        recording.record = recorded.script;
        WindowedRun run(recording, session, 320, 180, true);
        ASSERT_TRUE(run.ok()) << run.error;
        // No hand events are sent here; the loop steps until the run reports its end.
        while (run.Step()) {
        }
        EXPECT_EQ(run.stopped, "time limit reached");
        run.run().Stop(run.stopped);
    }
    const std::filesystem::path headless = dir.path() / "headless.jsonl";
    {
        SessionOptions session = test::WindowSession();
        session.traceFile = headless;
        std::ostringstream out;
        EXPECT_EQ(Play(session, play, out, out).stopReason, "time limit reached");
    }
    const std::string windowed = test::ReadFile(recorded.played);
    // Shows that something happened in the six seconds, as two idle runs would match as well.
    EXPECT_NE(windowed.find("\"kind\":\"click\""), std::string::npos) << "the autopilot pressed on";
    EXPECT_TRUE(windowed == test::ReadFile(headless)) << "the window's run wrote another trace";
    // The autopilot's clicks are in the trace but are not steps of the script, which holds nothing
    // but expectations.
    EXPECT_TRUE(ActionsOf(recorded.script) == std::set<std::string>{"expect"});
    ExpectTheReplayWritesTheSameTrace(dir, recorded);
}

// Gathers goals depth first, parents before children. An inactive object ends its branch, since
// nothing below it can be active. The pointers belong to the scene, so use them before the next
// step.
void CollectGoals(const GameObject& object, std::vector<const GameObject*>& out) {
    if (!object.activeInHierarchy()) return;
    if (const auto* hint = object.GetComponent<AutopilotHint>(); hint && hint->role == "goal")
        out.push_back(&object);
    for (const auto& child : object.children()) CollectGoals(*child, out);
}

// What a person sees of the mission: the nearest enemy still standing, else where the objective's
// marker points (the nearest active goal).
struct Sight {
    Vector3 point;
    // Decides what the player does about the point: fire at an enemy, walk to a goal.
    bool enemy = false;
};
// Enemies come before goals whatever the distances: with an enemy at 39 and a goal at 2, the enemy
// is returned. Without either the result is empty.
std::optional<Sight> Look(Engine& engine, const GameObject& player) {
    const Vector3 at = player.transform().position();
    std::optional<Sight> best;
    double bestDistance = 40;  // farther enemies are out of sight
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) {
        const auto* health = enemy->GetComponent<HealthComponent>();
        const double d = (enemy->transform().position() - at).magnitude();
        // The comparison is strict, so an enemy at exactly 40 is not seen. The dead are skipped,
        // which lets the next enemy or the goal take over.
        if (health && health->Health > 0 && d < bestDistance)
            best = Sight{enemy->transform().position(), true}, bestDistance = d;
    }
    if (best) return best;
    std::vector<const GameObject*> goals;
    for (const auto& root : engine.activeScene().rootObjects()) CollectGoals(*root, goals);
    // Still 40 from the search for enemies; without the reset a goal farther off than that would
    // never be found.
    bestDistance = std::numeric_limits<double>::max();
    for (const GameObject* goal : goals) {
        const double d = (goal->transform().position() - at).magnitude();
        if (d < bestDistance) best = Sight{goal->transform().position(), false}, bestDistance = d;
    }
    return best;
}

// A person plays chapter 1 to its end with the keyboard and the mouse only: skip the opening,
// turn with right-drags toward what matters, walk with W, fire with Ctrl, answer the call and
// tap to continue with clicks. The chapter is won, and the recording replays to the same trace.
TEST(RecordReplayTest, APersonWinsChapterOneWithKeysAndTheMouseAndTheRecordingReplays) {
    // Each turn looks at the scene afresh, sets the two held keys and then turns, or lets a frame
    // pass.
    RecordThenReplay("Gameplay", 320, 180, [](WindowedRun& run) {
        ASSERT_TRUE(Press(run, "Canvas/SkipBtn"));
        bool walking = false, firing = false;
        // Sends a key event only when the wanted state differs from the held one, so `walking` and
        // `firing` must change through here alone to match the keyboard.
        const auto hold = [&](SDL_Keycode key, bool& held, bool want) {
            if (held != want) run.Key(key, want);
            held = want;
        };
        bool won = false;
        // The bound ends a session that gets stuck. A turn is usually one frame, but seven with a
        // drag and more with a button press.
        for (int turn = 0; turn < 6000 && !won; ++turn) {
            won = run.engine().activeScene().name() == "MainMenu";
            for (const char* button : {"Canvas/TpsCanvas/ReceiveCallBtn",
                                       "Canvas/MissionCompletePanel/TapToContinueBtn"})
                if (Ready(run, button)) {
                    // Press runs for more than 60 frames, during which a key left down would keep
                    // the player walking or firing.
                    hold(SDLK_w, walking, false);
                    hold(SDLK_LCTRL, firing, false);
                    ASSERT_TRUE(Press(run, button)) << button;
                }
            // Looked up again each turn, as a change of scene can destroy the objects found
            // before.
            GameObject* player = nullptr;
            for (GameObject* tagged : GameObject::FindGameObjectsWithTag("Player"))
                if (tagged->GetComponent<HealthComponent>()) player = tagged;
            const std::optional<Sight> sight = player ? Look(run.engine(), *player) : std::nullopt;
            // With no player, nothing in sight or no control, both keys are let go and time
            // passes.
            if (!player || !sight || !PlayerControllable()) {
                hold(SDLK_w, walking, false);
                hold(SDLK_LCTRL, firing, false);
                if (!run.Step()) break;
                continue;
            }
            Vector3 to = sight->point - player->transform().position();
            // Height is dropped from both vectors, so a slope or a raised marker affects neither
            // the angle nor the distance.
            to.y = 0;
            Vector3 facing = player->transform().forward();
            facing.y = 0;
            const double off = Vector3::SignedAngle(facing, to, Vector3::up);
            const bool enemy = sight->enemy;
            // Fires within 12 degrees of an enemy, so an enemy 10 degrees off is shot at while the
            // turn goes on.
            hold(SDLK_LCTRL, firing, enemy && std::abs(off) < 12);
            // Walks to goals only, and from 25 degrees off already, correcting on the way. Within
            // 0.4 of the goal the key is released, so the player doesn't run past it.
            hold(SDLK_w, walking, !enemy && std::abs(off) < 25 && to.magnitude() > 0.4);
            if (std::abs(off) > 4) {
                // A right-drag turns 180 degrees per window height.
                const Vector2 centre{run.window().width() * 0.5, run.window().height() * 0.5};
                // The sign gives the side, positive dragging to the right, and the clamp limits a
                // turn to 60 degrees to keep the drag inside the window. At a height of 180 a
                // degree is a pixel: 150 degrees off takes drags of 60, 60 and 30.
                const double pixels = std::clamp(off, -60.0, 60.0) * run.window().height() / 180.0;
                Drag(run, centre, centre + Vector2{pixels, 0}, SDL_BUTTON_RIGHT);
            } else if (!run.Step()) {
                break;
            }
        }
        hold(SDLK_w, walking, false);
        hold(SDLK_LCTRL, firing, false);
        EXPECT_TRUE(won) << "chapter 1 was not won by the keys and the mouse: " << run.stopped;
        // Being back in the menu doesn't prove a win by itself, so the completion event must be in
        // the trace too. The kind is tested first, so `name` is looked up in analytics data alone,
        // with an empty default when it is absent.
        bool completed = false;
        for (const TraceEvent& e : run.trace.events)
            completed = completed ||
                        (e.kind == "analytics" && e.data.value("name", "") == "Chapter_1_Complete");
        EXPECT_TRUE(completed);
    });
}

}  // namespace
}  // namespace hl
