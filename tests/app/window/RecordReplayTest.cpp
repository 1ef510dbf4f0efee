// Recording and replay: a session a person plays in the window through SDL events (clicks, a
// drag that scrolls, keys, a swipe, the wheel, Escape) is written as a script, and `heistline run`
// replays it headless to the same trace, byte for byte.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/ScriptRunner.h"
#include "app/window/WindowedRun.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/ThirdPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

using test::WindowedRun;

bool Ready(WindowedRun& run, const std::string& path) {
    GameObject* o = run.Find(path);
    const Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->IsClickable() && run.RectOf(path);
}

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
    if (!run.StepUntil([&] { return Ready(run, path); }, 900)) return false;
    run.Step(60);
    run.Click(run.ToWindow(run.RectOf(path)->center()));
    return run.Step();
}

void Drag(WindowedRun& run, Vector2 from, Vector2 to, Uint8 button = SDL_BUTTON_LEFT) {
    run.MouseMove(run.ToWindow(from));
    run.MouseButton(run.ToWindow(from), true, button);
    for (int i = 1; i <= 6; ++i) {
        run.MouseMove(run.ToWindow(from + (to - from) * (i / 6.0)));
        run.Step();
    }
    run.MouseButton(run.ToWindow(to), false, button);
    run.Step();
}

// The action keys of the recorded steps.
std::set<std::string> ActionsOf(const std::filesystem::path& script) {
    const nlohmann::json document = nlohmann::json::parse(test::ReadFile(script));
    std::set<std::string> actions;
    for (const auto& step : document["steps"])
        for (const auto& [key, value] : step.items())
            if (key != "frame") actions.insert(key);
    return actions;
}

struct Recorded {
    std::filesystem::path script, played;
};

Recorded Paths(const test::ScratchDir& dir) {
    return {dir.path() / "session.json", dir.path() / "played.jsonl"};
}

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
    EXPECT_GT(played.size(), 1000u);
    EXPECT_TRUE(played == test::ReadFile(replayed)) << "the replay wrote another trace";
}

TEST(RecordReplayTest, AMenuSessionOfClicksDragsAndKeysReplaysToTheSameTrace) {
    test::ScratchDir dir;
    const Recorded recorded = Paths(dir);
    {
        SessionOptions session = test::WindowSession();
        session.traceFile = recorded.played;
        PlayOptions play;
        play.startScene = "MainMenu";
        play.record = recorded.script;
        WindowedRun run(play, session);
        ASSERT_TRUE(run.ok()) << run.error;
        ASSERT_TRUE(Press(run, "Canvas/MainMenuPanel/ModePanel/PlayBtn"));
        ASSERT_TRUE(Press(run, "Canvas/WeaponSelectionPanel/SectionTabs/VestTab"));
        ASSERT_TRUE(Press(run, "Canvas/WeaponSelectionPanel/BottomBar/NextBtn"));
        const std::string list = "Canvas/LevelSelectionPanel/ChapterList";
        ASSERT_TRUE(run.StepUntil([&] { return run.RectOf(list).has_value(); }, 600));
        run.Step(60);
        const Rect area = *run.RectOf(list);
        const ScrollView& scroll = *run.Find(list)->GetComponent<ScrollView>();
        const Vector2 before = scroll.normalizedPosition();
        // A drag along the chapters, starting on one: the list scrolls, nothing is chosen.
        const Vector2 middle = area.center();
        Drag(run, middle, middle - Vector2{area.width * 0.4, 0});
        EXPECT_FALSE(scroll.normalizedPosition() == before) << "the drag scrolled the list";
        run.Key(SDLK_w, true);
        run.Step(3);
        run.Key(SDLK_w, false);
        run.Key(SDLK_PAGEUP, true);
        run.Key(SDLK_PAGEUP, false);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = 1;
        SDL_PushEvent(&wheel);
        Drag(run, middle, middle + Vector2{80, 0}, SDL_BUTTON_RIGHT);
        ASSERT_TRUE(Press(run, "Canvas/LevelSelectionPanel/BottomBar/BackBtn"));
        run.Step(30);
        run.run().Stop("the test has seen enough");
    }
    const std::set<std::string> actions = ActionsOf(recorded.script);
    for (const char* action : {"click", "call", "input", "expect"})
        EXPECT_TRUE(actions.count(action)) << action;
    ExpectTheReplayWritesTheSameTrace(dir, recorded);
}

TEST(RecordReplayTest, AMissionWalkedSwipedAndPausedReplaysToTheSameTrace) {
    test::ScratchDir dir;
    const Recorded recorded = Paths(dir);
    {
        SessionOptions session = test::WindowSession();
        session.traceFile = recorded.played;
        PlayOptions play;
        play.startScene = "Gameplay";
        play.record = recorded.script;
        WindowedRun run(play, session, 320, 180);
        ASSERT_TRUE(run.ok()) << run.error;
        ASSERT_TRUE(Press(run, "Canvas/SkipBtn"));
        ASSERT_TRUE(run.StepUntil(PlayerControllable, 1200));
        run.Key(SDLK_w, true);
        run.Step(40);
        run.Key(SDLK_w, false);
        const Vector2 world{run.window().width() * 0.45, run.window().height() * 0.6};
        Drag(run, world, world + Vector2{120, 0});  // a swipe on the world, and the trigger held
        run.Key(SDLK_ESCAPE, true);
        run.Key(SDLK_ESCAPE, false);
        run.Step(20);
        run.Key(SDLK_ESCAPE, true);
        run.Key(SDLK_ESCAPE, false);
        run.Step(20);
        run.run().Stop("the test has seen enough");
    }
    const std::set<std::string> actions = ActionsOf(recorded.script);
    for (const char* action : {"click", "input", "controlMode", "expect"})
        EXPECT_TRUE(actions.count(action)) << action;
    ExpectTheReplayWritesTheSameTrace(dir, recorded);
}

TEST(RecordReplayTest, TheAutopilotInTheWindowWritesTheHeadlessTraceAndReplaysToIt) {
    test::ScratchDir dir;
    const Recorded recorded = Paths(dir);
    PlayOptions play;
    play.startScene = "MainMenu";
    play.maxSeconds = 6;
    {
        SessionOptions session = test::WindowSession();
        session.traceFile = recorded.played;
        PlayOptions recording = play;
        recording.record = recorded.script;
        WindowedRun run(recording, session, 320, 180, true);
        ASSERT_TRUE(run.ok()) << run.error;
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
    EXPECT_NE(windowed.find("\"kind\":\"click\""), std::string::npos) << "the autopilot pressed on";
    EXPECT_TRUE(windowed == test::ReadFile(headless)) << "the window's run wrote another trace";
    EXPECT_TRUE(ActionsOf(recorded.script) == std::set<std::string>{"expect"});
    ExpectTheReplayWritesTheSameTrace(dir, recorded);
}

}  // namespace
}  // namespace hl
