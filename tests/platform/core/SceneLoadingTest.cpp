// Asynchronous scene loads: progress held at 0.9 until activation is allowed, the old scene torn
// down (survivors kept), the new one woken at activation and started the next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/time/Time.h"
#include "support/core/CallTarget.h"
#include "support/core/EngineTest.h"
#include "support/core/ScriptedSceneJob.h"

namespace hl {
namespace {

using Log = std::vector<std::string>;

class SceneLoadingTest : public EngineTest {
protected:
    SceneLoadingTest() {
        // The table is searched at the time of the load, so a test may add scenes of its own after
        // the fixture is built, as several below do.
        engine.SetSceneSource([this](std::string_view name) -> std::unique_ptr<SceneLoadJob> {
            // The map is keyed by `std::string` with the default comparison, so the view has to be
            // turned into a string for the search.
            auto it = scenes.find(std::string(name));
            // Null tells the engine that there is no such scene; `LoadSceneAsync` then throws
            // `SceneLoadError`.
            if (it == scenes.end()) return nullptr;
            return std::make_unique<ScriptedSceneJob>(it->first, it->second.steps,
                                                      it->second.build);
        });
        // Gives the starting scene a name, so the tests can tell whether the switch has happened.
        engine.ResetScene("Old");
    }
    // Loads `name` with activation allowed and runs frames until it is done (at most 20).
    void LoadNow(std::string_view name) {
        auto op = engine.LoadSceneAsync(name);
        // The limit keeps a load that does not finish from hanging the test run; the check below
        // then reports it.
        for (int i = 0; i < 20 && !op->isDone(); ++i) Frames(1);
        // A fatal failure leaves just this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_TRUE(op->isDone());
    }

    struct Recipe {
        // One step is taken per frame: with 3 steps, progress reaches its holding value in the
        // third frame.
        int steps;
        // Fills the new scene during the last step, so an exception from it comes out of that
        // frame. May be empty, which gives a scene without objects.
        ScriptedSceneJob::Build build;
    };
    std::map<std::string, Recipe> scenes = {
        {"Level",
         {3,
          [](Scene& s) {
              s.CreateObject("Hero").AddComponent<LifecycleProbe>();
              GameObject& hidden = s.CreateObject("Hidden");
              // Switched off before the probe is added, so the object must leave no trace in the
              // log when the scene is activated.
              hidden.SetActive(false);
              hidden.AddComponent<LifecycleProbe>();
          }}},
        {"Empty", {1, nullptr}},
    };
};

TEST_F(SceneLoadingTest,
       ProgressStopsAtNineTenthsWhileActivationIsHeldAndIsDoneOnlyAfterActivation) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    auto op = engine.LoadSceneAsync("Level");
    // Set before the first frame; a load that is allowed to activate would go ahead as soon as its
    // steps were done.
    op->SetAllowSceneActivation(false);
    std::vector<double> progress;
    // Six frames for three steps: the last three show that the load really waits instead of
    // creeping on.
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(engine.activeScene().name(), "Old");
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress[0], 0);
    // After two of the three steps the value must still be short of 0.9, so that 0.9 means
    // "loaded, waiting to be activated".
    EXPECT_LT(progress[1], 0.9);
    EXPECT_DOUBLE_EQ(progress[2], 0.9);
    EXPECT_DOUBLE_EQ(progress[5], 0.9);
    EXPECT_EQ(log.Of("Hero"), Log{}) << "nothing of the new scene wakes before activation";

    op->SetAllowSceneActivation(true);
    // One frame is enough, because the steps are finished and only the activation was outstanding.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1);
    EXPECT_EQ(engine.activeScene().name(), "Level");
    EXPECT_TRUE(engine.activeScene().isLoaded());
    ASSERT_FALSE(recorder.events.empty());
    // The activation is the last thing traced, and the event already carries the name of the new
    // scene, not of the old one.
    const TraceEvent& last = recorder.events.back();
    EXPECT_EQ(last.kind, "scene");
    EXPECT_EQ(last.data.value("phase", ""), "activated");
    EXPECT_EQ(last.scene, "Level");
}

TEST_F(SceneLoadingTest, AHeldBackLoadThatNobodyHoldsIsGivenUpAndBlocksNoLaterLoad) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    // Two loads started a frame apart; the second is held back by a handle that goes away.
    auto first = engine.LoadSceneAsync("Level");
    first->SetAllowSceneActivation(false);
    Frames(1);
    auto second = engine.LoadSceneAsync("Empty");
    second->SetAllowSceneActivation(false);
    // Five more frames would be plenty for the one step of "Empty"; it makes no progress because
    // loads are worked through one at a time.
    for (int i = 0; i < 5; ++i) Frames(1);
    EXPECT_DOUBLE_EQ(first->progress(), 0.9);
    EXPECT_EQ(second->progress(), 0) << "queued behind the first";
    first->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(first->isDone()) << "the second start left the first intact";
    EXPECT_EQ(engine.activeScene().name(), "Level");

    // Still held: it waits at 0.9, as a held-back load does.
    for (int i = 0; i < 3; ++i) Frames(1);
    EXPECT_DOUBLE_EQ(second->progress(), 0.9);
    EXPECT_FALSE(second->isDone());
    // Gives up the test's only handle. With activation still forbidden, nobody is left who could
    // allow it.
    second.reset();
    Frames(1);
    // The abandoned load must be removed from the queue, or the engine would stay busy for good
    // and later loads would wait behind it.
    EXPECT_FALSE(engine.HasPendingWork());
    EXPECT_EQ(engine.activeScene().name(), "Level");
    LoadNow("Empty");
    EXPECT_EQ(engine.activeScene().name(), "Empty");
    const auto given = std::find_if(recorder.events.begin(), recorder.events.end(), [](auto& e) {
        return e.kind == "scene" && e.data.value("phase", "") == "abandoned";
    });
    ASSERT_NE(given, recorder.events.end());
    // Names the load that was dropped, so the event cannot be mistaken for one about "Level",
    // which did activate.
    EXPECT_EQ(given->data.value("name", ""), "Empty");

    // A load nobody holds that may activate still goes: fire and forget.
    (void)engine.LoadSceneAsync("Level");
    // The handle is gone at once, as with the abandoned load, but activation is allowed by default
    // and that makes the difference.
    for (int i = 0; i < 10; ++i) Frames(1);
    EXPECT_EQ(engine.activeScene().name(), "Level");
}

TEST_F(SceneLoadingTest, LoadDestroysTheOldSceneExceptSurvivorsAndWakesTheNewOneAtActivation) {
    LifecycleProbe& prop = Probed("Prop");
    LifecycleProbe& propChild = Probed("PropChild", &prop.gameObject());
    LifecycleProbe& keeper = Probed("Keeper");
    LifecycleProbe& keeperChild = Probed("KeeperChild", &keeper.gameObject());
    GameObject& dormant = Create("Dormant");
    dormant.SetActive(false);
    dormant.AddComponent<LifecycleProbe>();
    DontDestroyOnLoad(keeperChild.gameObject());  // moves the whole root
    // The objects are destroyed by the load, so they are watched through `Ref`, which compares
    // equal to null once its target is gone. The plain references to them must not be used after
    // that.
    const Ref<GameObject> propRef(&prop.gameObject()), propChildRef(&propChild.gameObject()),
        dormantRef(&dormant);
    const Ref<LifecycleProbe> keeperRef(&keeper), keeperChildRef(&keeperChild);
    // Lets the keepers have their Start in the old scene, so a Start in the log after the load
    // would mean they were started twice.
    Frames(1);
    log.Clear();

    LoadNow("Level");
    EXPECT_EQ(propRef, nullptr);
    EXPECT_EQ(propChildRef, nullptr);
    EXPECT_EQ(dormantRef, nullptr);
    EXPECT_EQ(log.Count("Prop.OnDestroy"), 1);
    EXPECT_EQ(log.Count("PropChild.OnDestroy"), 1);
    EXPECT_EQ(log.Of("Dormant"), Log{}) << "it never awoke";
    ASSERT_NE(keeperRef, nullptr);
    ASSERT_NE(keeperChildRef, nullptr);
    EXPECT_TRUE(keeper.gameObject().activeInHierarchy());
    // Prop and PropChild give an OnDisable and an OnDestroy each, 2 x 2 = 4; any further entry
    // would come from a survivor or from the dormant object.
    EXPECT_EQ(log.Only({"OnDisable", "OnDestroy"}).size(), 4u) << "survivors are not disabled";

    const std::size_t woke = log.IndexOf("Hero.Awake");
    // Checked first because the comparisons below are meaningless if Hero did not awake.
    ASSERT_NE(woke, ProbeLog::npos);
    EXPECT_LT(log.IndexOf("Prop.OnDestroy"), woke) << "the old scene goes before the new one wakes";
    // OnEnable is the very next entry, so nothing else runs between the two.
    EXPECT_EQ(log.IndexOf("Hero.OnEnable"), woke + 1);
    EXPECT_FALSE(log.Has("Hero.Start"));
    EXPECT_EQ(log.Of("Hidden"), Log{});

    log.Clear();
    Frames(1);
    // The survivors update ahead of the new scene's objects and are not started again; Hero gets
    // its Start one frame after activation.
    EXPECT_EQ(log.Only({"Start", "Update"}),
              (Log{"Hero.Start", "Keeper.Update", "KeeperChild.Update", "Hero.Update"}));
    // The static `Find` looks in both places: Keeper has left the active scene, Hero belongs to
    // it.
    EXPECT_EQ(GameObject::Find("Keeper"), &keeper.gameObject());
    EXPECT_EQ(GameObject::Find("Hero"), engine.activeScene().Find("Hero"));
}

TEST_F(SceneLoadingTest, WorkStartedInAwakeAtActivationRunsTheNextFrame) {
    std::vector<std::int64_t> resumed;
    // Stays 0 if the hook does not run, which the check after the load catches.
    std::int64_t activatedIn = 0;
    // The locals are captured by reference; that holds because the scene is built and woken by
    // `LoadNow`, inside this test.
    scenes["Timed"] = {1, [&](Scene& s) {
                           GameObject& o = s.CreateObject("Timer");
                           o.AddComponent<CallTarget>();
                           o.AddComponent<LifecycleProbe>().On("Awake", [&](LifecycleProbe& p) {
                               activatedIn = Time::frameCount();
                               // A delay of 0 must not mean "in this frame": the call is expected
                               // one frame after the activation.
                               p.GetComponent<CallTarget>()->Invoke("Ping", 0);
                               // The lambda captures nothing and takes the vector as a parameter.
                               // Parameters are copied into the coroutine's frame, while captures
                               // would live in the lambda object, which is gone when the coroutine
                               // resumes.
                               auto wait = [](std::vector<std::int64_t>* out) -> Routine {
                                   co_await NextFrame{};
                                   out->push_back(Time::frameCount());
                               };
                               p.StartCoroutine(wait(&resumed));
                           });
                       }};
    LoadNow("Timed");
    Frames(2);
    ASSERT_NE(activatedIn, 0);
    // A list with one element also shows that the coroutine resumed once and not again in the
    // second frame.
    EXPECT_EQ(resumed, std::vector<std::int64_t>{activatedIn + 1});
    EXPECT_TRUE(log.Has("Timer.Ping@" + std::to_string(activatedIn + 1)));
}

TEST_F(SceneLoadingTest, TimeSinceLevelLoadCountsFromActivation) {
    Frames(3);
    auto op = engine.LoadSceneAsync("Empty");
    // Two frames bring the one-step load to its end; the activation falls in the second, the fifth
    // frame of the test.
    Frames(2);
    ASSERT_TRUE(op->isDone());
    // The frame that activates the scene counts as time zero, so its own length is not included.
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0);
    Frames(2);
    EXPECT_EQ(Time::timeSinceLevelLoad(), 2 * kFrame);
    // The overall clock is not reset by a load: 3 + 2 + 2 = 7 frames.
    EXPECT_EQ(Time::time(), 7 * kFrame);
}

TEST_F(SceneLoadingTest, UnknownSceneIsRefusedAtOnce) {
    // The error comes out of the call itself, before any frame, so there is no handle to wait on.
    EXPECT_THROW((void)engine.LoadSceneAsync("Nowhere"), SceneLoadError);
    EXPECT_FALSE(engine.HasPendingWork());
}

TEST_F(SceneLoadingTest, FailedLoadReportsOnceAndLeavesTheCurrentSceneRunning) {
    // The table entry is added after the fixture was built, and its build step throws in place of
    // filling the scene.
    scenes["Broken"] = {2, [](Scene&) { throw SceneLoadError("Broken: bad object"); }};
    LifecycleProbe& stay = Probed("Stay");
    auto op = engine.LoadSceneAsync("Broken");
    // The first of the two steps passes quietly; building belongs to the second, so the error
    // appears in the next frame.
    Frames(1);
    EXPECT_THROW(Frames(1), SceneLoadError);
    log.Clear();
    // The failed load has been dropped, so the same error is not thrown again frame after frame.
    EXPECT_NO_THROW(Frames(2));
    // A failed load does not become done, so code that waits for `isDone` alone would wait
    // forever.
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.activeScene().name(), "Old");
    EXPECT_TRUE(stay.alive());
    // The log was cleared after the failing frame, so two updates match the two frames since.
    EXPECT_EQ(log.Count("Stay.Update"), 2);
    EXPECT_FALSE(engine.HasPendingWork());
}

// Teardown callbacks of the old scene commonly reach for the trace or the scene they are in.
TEST_F(SceneLoadingTest, OldSceneTeardownMayUseTheTraceAndTheActiveScene) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    LifecycleProbe& lamp = Probed("Lamp");
    GameObject& bulb = Create("Bulb", &lamp.gameObject());
    std::vector<std::string> sceneSeen;
    // Changes a child of the object that is being torn down, which also writes to the trace from
    // within the teardown.
    lamp.On("OnDisable", [&](LifecycleProbe&) { bulb.SetActive(false); });
    lamp.On("OnDestroy", [&](LifecycleProbe&) {
        sceneSeen.push_back(engine.activeScene().name());
        (void)GameObject::Find("Lamp");
    });
    LoadNow("Empty");
    // While the old scene's OnDestroy callbacks run it is still the active scene, so "Empty" must
    // not show up here.
    ASSERT_EQ(sceneSeen, std::vector<std::string>{"Old"});
    const auto active = std::find_if(recorder.events.begin(), recorder.events.end(),
                                     [](const TraceEvent& e) { return e.kind == "active"; });
    ASSERT_NE(active, recorder.events.end());
    EXPECT_EQ(active->data.value("path", ""), "Lamp/Bulb");
    // The event is stamped with the scene being torn down, so tracing in the teardown also has to
    // see the old scene as active.
    EXPECT_EQ(active->scene, "Old");
}

TEST_F(SceneLoadingTest, ARootThatLeavesTheSceneInItsAwakeDoesNotCostTheNextRootItsWaking) {
    scenes["Menu"] = {1, [](Scene& s) {
                          // Bridge leaves the scene's roots while these are being woken. If the
                          // walk went by position in the live list, Next would slide into the
                          // freed place and be passed over.
                          s.CreateObject("Bridge").AddComponent<LifecycleProbe>().On(
                              "Awake",
                              [](LifecycleProbe& p) { DontDestroyOnLoad(p.gameObject()); });
                          s.CreateObject("Next").AddComponent<LifecycleProbe>();
                          // A root after the one at risk shows that the walk also carries on to
                          // the end.
                          s.CreateObject("Last").AddComponent<LifecycleProbe>();
                      }};
    LoadNow("Menu");
    Frames(1);
    const auto woken = [&](const std::string& name) {
        const Log all = log.Of(name);
        // Cuts the log after three entries, enough for Awake, OnEnable and Start. The minimum
        // keeps the range inside a shorter log, which then fails the comparison instead of reading
        // past its end.
        return Log(all.begin(), all.begin() + std::min<std::size_t>(all.size(), 3));
    };
    for (const std::string name : {"Bridge", "Next", "Last"})
        EXPECT_EQ(woken(name), (Log{name + ".Awake", name + ".OnEnable", name + ".Start"}));
    // Bridge really has moved to the persistent scene, so the case above was exercised.
    EXPECT_NE(engine.persistentScene().Find("Bridge"), nullptr);
}

TEST_F(SceneLoadingTest, ResetSceneAndEngineShutdownTearDownSafelyToo) {
    // Declared outside the block so that it outlives the inner engine, which still writes to the
    // trace while it shuts down.
    TraceRecorder recorder;
    int teardowns = 0;
    auto tearing = [&](LifecycleProbe&) {
        ++teardowns;
        // Goes through `Engine::current()` and not a captured engine, so the inner one must still
        // be current, with an active scene, while it is being torn down.
        Engine::current().trace().Warning("tearing down in " +
                                          Engine::current().activeScene().name());
        (void)GameObject::Find("Anything");
    };
    {
        // Becomes the current engine while it exists; its scene is then the one that static calls
        // such as `DontDestroyOnLoad` work on.
        Engine local;
        local.trace().AddSink(recorder);
        local.activeScene().CreateObject("Scenery").AddComponent<LifecycleProbe>().On("OnDestroy",
                                                                                      tearing);
        GameObject& survivor = local.activeScene().CreateObject("Survivor");
        survivor.AddComponent<LifecycleProbe>().On("OnDestroy", tearing);
        DontDestroyOnLoad(survivor);
        local.Frame(kFrame);
        local.ResetScene("Fresh");
        // Resetting the scene destroys Scenery and spares the survivor, so one teardown has run.
        EXPECT_EQ(teardowns, 1);
    }
    // The second teardown is the survivor's and comes from the engine's destructor at the end of
    // the block.
    EXPECT_EQ(teardowns, 2);
    EXPECT_EQ(Engine::currentOrNull(), &engine) << "the outer engine is current again";
}

}  // namespace
}  // namespace hl
