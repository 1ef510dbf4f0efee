// The splash decision and the shared loading routine, through the engine's asynchronous load.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "profile/SceneLoadingRoutine.h"
#include "profile/SplashScene.h"
#include "support/CodeScenes.h"

namespace hl {
namespace {

using test::CodeScenes;

// An owner with a loading screen, as the menu and mission controllers have.
class LoaderWithScreen final : public Component {
    HL_COMPONENT(LoaderWithScreen)
    Ref<GameObject> loadingScreen;
    Ref<Text> progressText;
    Ref<Slider> loadingSlider;
    // The name is taken by value and moved into the routine, which goes on running over later
    // frames, after this call and the caller's string are gone. The routine is started on this
    // component, so it belongs to the component's scene and stops when that scene is replaced.
    void LoadScene(std::string _sceneName) {
        StartCoroutine(
            SceneLoadingRoutine(std::move(_sceneName), loadingScreen, progressText, loadingSlider));
    }
};
HL_REFLECT(LoaderWithScreen, Component) {
    HL_METHODS(LoadScene);
}

// Scene builder that the engine runs when "Splash" is loaded. The widgets are made before the
// splash component so that their addresses are there to assign.
void BuildSplash(Scene& scene) {
    GameObject& canvas = scene.CreateObject("Canvas");
    auto& text = scene.CreateObject("LoadingText", &canvas).AddComponent<Text>();
    auto& slider = scene.CreateObject("LoadingSlider", &canvas).AddComponent<Slider>();
    auto& splash = scene.CreateObject("SplashScene").AddComponent<SplashScene>();
    splash.loadingText = &text;
    splash.loadingSlider = &slider;
}

class SplashTest : public ::testing::Test {
protected:
    SplashTest() {
        // The numbers given with a scene are the fractions of work done after each step, and
        // reported progress is nine tenths of them: 1/9 is seen as 0.1 and shown as 10%, 0.5 as
        // 0.45. Finished work therefore reads as 0.9, the value at which activation is allowed.
        scenes.Add("Splash", BuildSplash);
        // Nine steps of work, as a scene file load takes.
        scenes.Add("IntroScene", nullptr,
                   {1 / 9.0, 2 / 9.0, 3 / 9.0, 4 / 9.0, 5 / 9.0, 6 / 9.0, 7 / 9.0, 8 / 9.0});
        scenes.Add("MainMenu", nullptr, {0.5});
        engine.trace().AddSink(trace);
    }

    // The frame limit turns a load that never finishes into failed checks in the test instead of
    // an endless loop.
    void RunUntilLoaded(int maxFrames = 100) {
        for (int i = 0; i < maxFrames && engine.HasPendingWork(); ++i) engine.Frame(1 / 60.0);
    }
    [[nodiscard]] std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : trace.events)
            if (e.kind == "text") out.push_back(e.data["value"]);
        return out;
    }
    // Index of the first event of that kind whose fields include all of `fields`, or -1.
    [[nodiscard]] int IndexOf(std::string_view kind, const nlohmann::json& fields) const {
        for (std::size_t i = 0; i < trace.events.size(); ++i) {
            const TraceEvent& e = trace.events[i];
            bool match = e.kind == kind;
            // A field the event lacks is read as a JSON null, so it fails the comparison with an
            // expected number or text instead of throwing.
            for (const auto& [key, value] : fields.items())
                match = match && e.data.value(key, nlohmann::json()) == value;
            // Events are recorded in the order they happen, so comparing two returned indices
            // tells which event came first.
            if (match) return static_cast<int>(i);
        }
        return -1;
    }

    // The scenes and the store stand before the engine because its initialiser uses both, and
    // members are initialised in the order they are declared.
    CodeScenes scenes;
    MemoryPrefStore store;
    Engine engine{EngineOptions{scenes.Source(), &store, 1}};
    TraceRecorder trace;
};

TEST_F(SplashTest, FirstRunWritesTheMarkerBeforeLoadingTheIntro) {
    engine.LoadScene("Splash");
    RunUntilLoaded();

    EXPECT_EQ(engine.activeScene().name(), "IntroScene");
    EXPECT_EQ(store.Get("IntroScene"), PrefValue(1));
    const int marker = IndexOf("pref", {{"key", "IntroScene"}, {"value", 1}});
    const int load = IndexOf("scene", {{"name", "IntroScene"}, {"phase", "loading"}});
    // Both events must be found before their order means anything: a missing marker gives -1,
    // which would pass as being earlier than the load.
    ASSERT_GE(marker, 0);
    ASSERT_GE(load, 0);
    EXPECT_LT(marker, load);
    // The list ends at 90%, not 100%: at 0.9 the routine allows activation, and the new scene
    // replaces the splash before it can show more.
    const std::vector<std::string> expected = {"0%",  "10%", "20%", "30%", "40%",
                                               "50%", "60%", "70%", "80%", "90%"};
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(engine.scheduler().liveRoutines(), 0u) << "the routine ends with its owner's scene";
}

TEST_F(SplashTest, LaterRunsGoToTheMainMenuWithoutWriting) {
    // Written straight into the store before the splash runs, so a pref event for this key in the
    // trace could come only from the splash itself.
    store.Set("IntroScene", 1);
    engine.LoadScene("Splash");
    RunUntilLoaded();
    EXPECT_EQ(engine.activeScene().name(), "MainMenu");
    EXPECT_EQ(IndexOf("pref", {{"key", "IntroScene"}}), -1);
}

TEST_F(SplashTest, AMarkerOfAnyValueCountsAsPresent) {
    // Zero is the telling value here: a check that read the marker as a number and compared it
    // with 1, or took zero for unset, would play the intro again.
    store.Set("IntroScene", 0);
    engine.LoadScene("Splash");
    RunUntilLoaded();
    EXPECT_EQ(engine.activeScene().name(), "MainMenu");
}

TEST(LoadingPercentText, TruncatesNeverRoundsAndNeverShowsFractions) {
    // The near misses matter: 0.899 is 89.9 percent and must read 89%, and 0.999 must not claim
    // 100% before the work is complete.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0%"},   {0.45, "45%"},  {0.899, "89%"}, {0.9, "90%"},
        {0.99, "99%"}, {0.999, "99%"}, {1.0, "100%"},
    };
    for (const auto& [progress, text] : cases)
        EXPECT_EQ(LoadingPercentText(progress), text) << progress;
    // The limit is inclusive, so exactly 0.9 allows activation. Progress stays at that value until
    // activation is allowed, and a strict comparison would wait forever.
    EXPECT_FALSE(LoadingMayActivate(0.89));
    EXPECT_TRUE(LoadingMayActivate(0.9));
}

class LoadingRoutineTest : public ::testing::Test {
protected:
    LoadingRoutineTest() {
        engine.trace().AddSink(trace);
        Scene& scene = engine.ResetScene("Gameplay");
        screen = &scene.CreateObject("LoadingScreen");
        text = &scene.CreateObject("ProgressText", screen).AddComponent<Text>();
        slider = &scene.CreateObject("LoadingSlider", screen).AddComponent<Slider>();
        // Hidden at first, so that a test can see the routine turn it on. The text and slider are
        // its children and are hidden along with it.
        screen->SetActive(false);
        loader = &scene.CreateObject("GameManager").AddComponent<LoaderWithScreen>();
        loader->loadingScreen = screen;
        loader->progressText = text;
        loader->loadingSlider = slider;
    }

    CodeScenes scenes;
    Engine engine{EngineOptions{scenes.Source(), nullptr, 1}};
    TraceRecorder trace;
    GameObject* screen = nullptr;
    Text* text = nullptr;
    Slider* slider = nullptr;
    LoaderWithScreen* loader = nullptr;
};

TEST_F(LoadingRoutineTest, ActivationWaitsForAStepThatSeesTheMark) {
    // Progress 0.45, then 0.89 for three frames: held back; the scene takes over only after 0.9.
    scenes.Add("Next", [](Scene& s) { s.CreateObject("NewThing"); },
               {0.5, 0.89 / 0.9, 0.89 / 0.9, 0.89 / 0.9});
    loader->LoadScene("Next");
    EXPECT_TRUE(screen->activeSelf()) << "the loading screen shows at once";

    struct Seen {
        std::string text;
        double slider;
        std::string scene;
    };
    std::vector<Seen> frames;
    for (int frame = 0; frame < 20 && engine.HasPendingWork(); ++frame) {
        // Sampled before the frame and again after it, so that a row is kept only if the old scene
        // was active throughout. In the frame of the takeover the old scene is replaced, and the
        // text and slider pointers into it must not be read.
        const bool loading = engine.activeScene().name() == "Gameplay";
        engine.Frame(1 / 60.0);
        if (loading && engine.activeScene().name() == "Gameplay")
            frames.push_back({text->text(), slider->value(), "Gameplay"});
    }
    ASSERT_EQ(engine.activeScene().name(), "Next");
    ASSERT_NE(engine.activeScene().Find("NewThing"), nullptr);

    // One row for the start and one for each of the four steps: 0, then 0.5 × 0.9 = 0.45, then
    // 0.89 three times. The 90% frame is absent because the takeover happens within it.
    const std::vector<std::string> shown = {"0%", "45%", "89%", "89%", "89%"};
    ASSERT_EQ(frames.size(), shown.size()) << "0.89 never allows activation";
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(frames[i].text, shown[i]) << "frame " << i;
    EXPECT_DOUBLE_EQ(frames[1].slider, 0.45) << "the slider gets the progress itself";

    // The frame that showed 90% allowed activation; the new scene took over at its end.
    std::vector<std::string> events;
    // The trace outlives the old scene's widgets, so the 90% text can still be checked here
    // although its frame left no row above.
    for (const auto& e : trace.events)
        if (e.kind == "text")
            events.push_back("text " + e.data["value"].get<std::string>());
        else if (e.kind == "scene" && e.data["phase"] == "activated")
            events.push_back("activated");
    // Guards the index below: with fewer than two events the unsigned subtraction would wrap
    // round.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "text 90%");
    EXPECT_EQ(events.back(), "activated");
}

TEST_F(LoadingRoutineTest, ReloadingTheActiveSceneByItsOwnName) {
    scenes.Add("Gameplay", [](Scene& s) { s.CreateObject("Fresh"); }, {0.5});
    loader->LoadScene(engine.activeScene().name());
    for (int frame = 0; frame < 20 && engine.HasPendingWork(); ++frame) engine.Frame(1 / 60.0);
    EXPECT_EQ(engine.activeScene().name(), "Gameplay");
    // The name is the same before and after, so it cannot prove a reload; the new object being
    // there and the old one gone can. The fixture's pointers into the old scene, the loader
    // included, are not to be used from here on.
    EXPECT_NE(engine.activeScene().Find("Fresh"), nullptr);
    EXPECT_EQ(engine.activeScene().Find("GameManager"), nullptr) << "the old scene was replaced";
}

TEST_F(LoadingRoutineTest, AnUnknownSceneIsAnError) {
    // The call itself returns normally. The error comes out of the engine's frame, so that is
    // where a caller has to expect it.
    loader->LoadScene("Nowhere");
    EXPECT_THROW(engine.Frame(1 / 60.0),
                 SceneLoadError);  // the routine asks for it one frame later
}

}  // namespace
}  // namespace hl
