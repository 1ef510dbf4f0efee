// The highway completion screen on a small scene: the completion's steps in their order, the
// cash paid once before the count-up, the count-up in real time under the finish's slow motion,
// the leave buttons and the lost run's report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menu/HRLevelCompleteManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/kits/car/CarCamera.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerPrefHandler.h"
#include "support/CodeScenes.h"

namespace hl {
namespace {

using P = PlayerPrefHandler;

// The scene objects belong to the engine's current scene, while this fixture keeps plain pointers
// to the few that the tests inspect. Those pointers stay null until Build() runs and refer to the
// scene that Build() made last, so a test must not follow them once another scene has taken its
// place.
class HRLevelCompleteManagerTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64;  // adds up exactly in binary

    // The leave buttons load the main menu by name, so that scene has to be known before a test
    // presses one. The trace is attached here, ahead of Build(), and therefore also records the
    // set-up; tests that look for the order of events clear it first.
    HRLevelCompleteManagerTest() {
        scenes.Add("MainMenu", nullptr);
        engine.trace().AddSink(trace);
    }

    // The completion screen of a highway scene called `sceneName`, every reference set.
    HRLevelCompleteManager& Build(std::string sceneName = "Highway") {
        Scene& scene = engine.ResetScene(sceneName);
        // The screen's own scene is registered as well, because Restart loads it again by this
        // name.
        scenes.Add(sceneName, nullptr);
        AudioClip jingle;
        jingle.name = "HighwayJingle";
        jingle.length = 1;
        GameObject& object = scene.CreateObject("HRLevelCompleteManager");
        // No frame has run when Build() returns. The references below are filled in after the
        // component is added, and tests call Frames(1) before using the screen, so its first frame
        // already finds them set.
        auto& screen = object.AddComponent<HRLevelCompleteManager>();
        auto& source = object.AddComponent<AudioSource>();
        screen.audioSource = &source;
        screen.missionCompleteAudioClip = &engine.assets().AddAudioClip(jingle);
        car = &scene.CreateObject("PlayerCar");
        carCamera = &scene.CreateObject("CarCamera").AddComponent<CarCamera>();
        carCamera->SetTarget(car);
        screen.camera = carCamera;
        screen.buttonsToHidePanel = &scene.CreateObject("CarCanvas");
        // The panels a test expects to appear start out hidden, so that showing one is a real
        // change that can be seen in the state and found in the trace.
        screen.missionCompletePanel = &Inactive(scene, "MissionCompletePanel");
        counterText = &scene.CreateObject("CashCounterText").AddComponent<Text>();
        screen.cashCounterText = counterText;
        screen.tapToContinueBtn = &Inactive(scene, "TapToContinueBtn");
        screen.loadingScreen = &Inactive(scene, "LoadingScreen");
        screen.loadintText = &scene.CreateObject("LoadingText").AddComponent<Text>();
        screen.loadingSlider = &scene.CreateObject("LoadingSlider").AddComponent<Slider>();
        // With 1000 to count over 2 seconds, the counter should stand at $500 after one second,
        // which is 64 frames.
        screen.parkingRobberyTotalCash = 1000;
        screen.duration = 2;
        return screen;
    }
    static GameObject& Inactive(Scene& scene, std::string name) {
        GameObject& object = scene.CreateObject(std::move(name));
        object.SetActive(false);
        return object;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Returns the position of the first event of this kind whose `key` holds `value`, or -1. An
    // event without the key yields a JSON null, which equals none of the values searched for here.
    // Since -1 is less than a valid position, a bare "less than" check would pass for a missing
    // first event; callers therefore assert that the earliest one is at least 0.
    [[nodiscard]] long IndexOf(std::string_view kind, std::string_view key,
                               const nlohmann::json& value) const {
        for (std::size_t i = 0; i < trace.events.size(); ++i) {
            const TraceEvent& e = trace.events[i];
            if (e.kind == kind && e.data.value(std::string(key), nlohmann::json()) == value)
                return static_cast<long>(i);
        }
        return -1;
    }
    [[nodiscard]] int Count(std::string_view kind) const {
        int n = 0;
        for (const TraceEvent& e : trace.events) n += e.kind == kind;
        return n;
    }
    // Collects scene names in the order their loads began, so a comparison with a one-element list
    // also proves that no second load was started. The events are const here, which means a
    // "scene" event has to carry a "phase" key for the lookup to be valid.
    [[nodiscard]] std::vector<std::string> LoadsStarted() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : trace.events)
            if (e.kind == "scene" && e.data["phase"] == "loading") out.push_back(e.data["name"]);
        return out;
    }

    test::CodeScenes scenes;
    MemoryPrefStore store;
    TraceRecorder trace;
    // The engine is built from the scene source and the store and writes into the trace, so it is
    // declared after all three: they exist before it and are destroyed after it.
    Engine engine{EngineOptions{scenes.Source(), &store, 1}};
    GameObject* car = nullptr;
    CarCamera* carCamera = nullptr;
    Text* counterText = nullptr;
};

TEST_F(HRLevelCompleteManagerTest, CompletionRunsItsStepsInOrderAndPaysTheSelectedChapterOnce) {
    P::SetCash(250);
    // The selected chapter counts from zero while the reported name counts from one, so 3 is
    // expected as Chapter_4_Complete.
    P::SetSelectedChapter(3);
    HRLevelCompleteManager& screen = Build();
    Frames(1);
    ASSERT_EQ(HRLevelCompleteManager::instance.get(), &screen);
    // Build() has already switched panels off, and IndexOf() returns the first match, so those
    // set-up events have to go before the order is measured.
    trace.events.clear();

    screen.OnHighwayMissionComplete();

    const long sound = IndexOf("audio", "clip", "HighwayJingle");
    const long hide = IndexOf("active", "path", "CarCanvas");
    const long slow = IndexOf("timescale", "value", 0.1);
    const long panel = IndexOf("active", "path", "MissionCompletePanel");
    const long paid = IndexOf("pref", "key", "CashEarned");
    const long report = IndexOf("analytics", "name", "Chapter_4_Complete");
    // The first position is checked against 0 and each later one must be greater than the one
    // before it, so the chain also proves that none of the six steps is missing.
    ASSERT_GE(sound, 0);
    EXPECT_EQ(trace.events[static_cast<std::size_t>(sound)].data["op"], "oneshot");
    EXPECT_LT(sound, hide);
    EXPECT_LT(hide, slow);
    EXPECT_LT(slow, panel);
    EXPECT_LT(panel, paid);
    EXPECT_LT(paid, report);
    EXPECT_EQ(trace.events[static_cast<std::size_t>(report)].data["status"], "Complete");
    EXPECT_FALSE(screen.buttonsToHidePanel->activeSelf());
    EXPECT_TRUE(screen.missionCompletePanel->activeSelf());
    EXPECT_EQ(carCamera->target.get(), nullptr);  // the camera stops following the car
    EXPECT_EQ(Time::timeScale(), 0.1);
    // 250 held before plus the 1000 of the run. The count-up has not been started yet, so the
    // payment cannot depend on it.
    EXPECT_EQ(P::GetCash(), 1250);
    EXPECT_EQ(screen.chapterTotalCashCollected, 1000);
    EXPECT_EQ(Count("analytics"), 1);
    EXPECT_EQ(Count("warning"), 0);

    // The count-up and leaving pay nothing more.
    screen.OnStartCashCounterCall();
    // 200 frames are 3.125 seconds, well past the 2-second count-up, so a payment at its end would
    // show in the balance.
    Frames(200);
    screen.MainMenu();
    Frames(20);
    EXPECT_EQ(P::GetCash(), 1250);
    EXPECT_EQ(Count("analytics"), 1);
}

// At a time scale of 0.1 a count-up on game time would need 20 real seconds. The test measures
// with the unscaled clock and checks the text halfway, one frame before the end and exactly at the
// end.
TEST_F(HRLevelCompleteManagerTest, TheCountUpRunsInRealTimeUnderTheFinishSlowMotion) {
    HRLevelCompleteManager& screen = Build();
    Frames(1);
    screen.OnHighwayMissionComplete();
    ASSERT_EQ(Time::timeScale(), 0.1);
    const double start = Time::unscaledTime();
    screen.OnStartCashCounterCall();
    EXPECT_EQ(counterText->text(), "$0");
    EXPECT_FALSE(screen.tapToContinueBtn->activeSelf());

    Frames(64);  // one second of real time, a tenth of a second of game time
    EXPECT_EQ(counterText->text(), "$500");
    // 127 frames have now passed, or 1.984375 seconds. The next one reaches 2.0 exactly, so the
    // full amount and the continue button must arrive in that very frame.
    Frames(63);
    EXPECT_FALSE(screen.tapToContinueBtn->activeSelf());
    EXPECT_NE(counterText->text(), "$1000");
    Frames(1);
    EXPECT_DOUBLE_EQ(Time::unscaledTime() - start, 2.0);
    EXPECT_EQ(counterText->text(), "$1000");
    EXPECT_EQ(screen.cashCounter, 1000);
    EXPECT_TRUE(screen.tapToContinueBtn->activeSelf());
}

TEST_F(HRLevelCompleteManagerTest, TheCountUpAlsoRunsWhileTimeStands) {
    HRLevelCompleteManager& screen = Build();
    screen.duration = 0.5;
    Frames(1);
    screen.OnHighwayMissionComplete();
    // The time scale is set to zero after the completion call, because that call sets it to 0.1
    // itself. The half-second duration then corresponds to the 32 frames run below.
    Time::SetTimeScale(0);
    screen.OnStartCashCounterCall();
    Frames(32);
    EXPECT_EQ(counterText->text(), "$1000");
    EXPECT_TRUE(screen.tapToContinueBtn->activeSelf());
}

// One leave button, given as a pointer to the screen's method, so that a single test body can
// press any of them.
struct LeaveCase {
    const char* name;
    void (HRLevelCompleteManager::*press)();
    const char* sceneName;  // the scene the screen is in
    const char* loads;      // the scene it loads
};

class HRLevelCompleteLeaveTest : public HRLevelCompleteManagerTest,
                                 public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(HRLevelCompleteLeaveTest, SetsTimeBackToOneThenLoadsThroughTheLoadingScreen) {
    const LeaveCase& c = GetParam();
    HRLevelCompleteManager& screen = Build(c.sceneName);
    Frames(1);
    screen.OnHighwayMissionComplete();
    // Clearing after the completion leaves just the events caused by the button, so the time scale
    // of 1 found below is the one the button set.
    trace.events.clear();

    (screen.*c.press)();

    const long normal = IndexOf("timescale", "value", 1);
    ASSERT_GE(normal, 0);
    EXPECT_LT(normal, IndexOf("active", "path", "LoadingScreen"));
    // Loading takes further frames, and the old scene is replaced during them. From here on the
    // test reads the trace and the engine and no longer touches `screen`.
    Frames(20);
    EXPECT_EQ(LoadsStarted(), std::vector<std::string>{c.loads});
    EXPECT_LT(normal, IndexOf("scene", "phase", "loading"));
    EXPECT_GE(IndexOf("text", "value", "90%"), 0);
    EXPECT_EQ(engine.activeScene().name(), c.loads);
    EXPECT_EQ(Time::timeScale(), 1);
}

// The last case uses a different scene name to show that Restart reloads the scene it is in and
// not a fixed one. The lambda turns each case's name into the test's suffix, so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Buttons, HRLevelCompleteLeaveTest,
    ::testing::Values(LeaveCase{"Continue", &HRLevelCompleteManager::OnTapToContinueBtnClick,
                                "Highway", "MainMenu"},
                      LeaveCase{"MainMenu", &HRLevelCompleteManager::MainMenu, "Highway",
                                "MainMenu"},
                      LeaveCase{"Restart", &HRLevelCompleteManager::Restart, "Highway", "Highway"},
                      LeaveCase{"RestartOtherName", &HRLevelCompleteManager::Restart,
                                "Coast Road 2", "Coast Road 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The report is a static call and works without a screen or scene having been built. Selections 0
// and 9 check the shift to one-based names, including the step to two digits, and the balance of
// 300 must stay as it was.
TEST_F(HRLevelCompleteManagerTest, ALostRunReportsTheSelectedChapterFailedAndPaysNothing) {
    struct Case {
        int selected;
        const char* name;
    };
    for (const Case& c : {Case{0, "Chapter_1_Failed"}, Case{9, "Chapter_10_Failed"}}) {
        SCOPED_TRACE(c.name);
        P::SetSelectedChapter(c.selected);
        P::SetCash(300);
        trace.events.clear();
        HRLevelCompleteManager::SendHighwayFailedEvent();
        const long report = IndexOf("analytics", "name", c.name);
        ASSERT_GE(report, 0);
        EXPECT_EQ(trace.events[static_cast<std::size_t>(report)].data["status"], "Complete");
        EXPECT_EQ(P::GetCash(), 300);
    }
}

// None of the references is set, so each step has to pass over its missing object and let the
// following ones run. Payment and report come after those steps: 10 + 40 gives 50, and with no
// chapter stored the report names Chapter 1.
TEST_F(HRLevelCompleteManagerTest, MissingSceneReferencesAreSkippedWithWarningsAndStillPay) {
    Scene& scene = engine.ResetScene("Highway");
    auto& screen = scene.CreateObject("Bare").AddComponent<HRLevelCompleteManager>();
    screen.parkingRobberyTotalCash = 40;
    P::SetCash(10);
    Frames(1);
    screen.OnHighwayMissionComplete();
    screen.OnStartCashCounterCall();
    Frames(200);
    EXPECT_EQ(P::GetCash(), 50);
    EXPECT_GE(IndexOf("analytics", "name", "Chapter_1_Complete"), 0);
    EXPECT_EQ(Count("warning"), 6);  // sound, controls, camera, panel, counter text, button
}

}  // namespace
}  // namespace hl
