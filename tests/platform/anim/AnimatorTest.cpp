// Animators in play: clip events at their marked times in game time, loops, speeds, disabled
// animators, transitions by trigger, bool and exit time, graph swaps and normalized time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "support/core/CallTarget.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Receives Halt by switching its object's animator off, and Replay by restarting it in "Walk".
class AnimatorMeddler final : public Component {
    HL_COMPONENT(AnimatorMeddler)
    void Halt() { GetComponent<Animator>()->SetEnabled(false); }
    void Replay() { GetComponent<Animator>()->Play("Walk"); }
};
HL_REFLECT(AnimatorMeddler, Component) {
    // The clip events below ask for these methods as the strings "Halt" and "Replay", so both have
    // to be listed by name for an event to reach them.
    HL_METHODS(Halt, Replay);
}

AnimationEvent At(double time, std::string function) {
    AnimationEvent e;
    e.time = time;
    e.function = std::move(function);
    return e;
}

// A graph of one state "Walk" playing a clip "WalkClip" of one second.
const AnimatorGraph& Walker(Engine& engine, bool loop, std::vector<AnimationEvent> events,
                            double stateSpeed = 1) {
    AnimationClip clip;
    clip.name = "WalkClip";
    // One second makes clip seconds and normalized time the same number, so tests can compare
    // normalizedTime() with elapsed time directly: 12 frames of 0.25 s read as 3.
    clip.length = 1;
    clip.loop = loop;
    clip.events = std::move(events);
    engine.assets().AddAnimationClip(clip);
    AnimatorGraph graph;
    graph.name = "Walker";
    // No default state is named, yet the tests find "Walk" current as soon as the graph is set:
    // the only state is where the animator starts.
    graph.states = {{"Walk", "WalkClip", stateSpeed, {}}};
    // The reference comes from the engine's assets, not from the local graph, which ends with this
    // call. Animated() hands its address to the animator, so it has to stay valid while the
    // animator plays.
    return engine.assets().AddAnimatorGraph(graph);
}

// "Hero", with a CallTarget to receive the events, animated by `graph`.
Animator& Animated(Engine& engine, const AnimatorGraph& graph, GameObject* parent = nullptr) {
    GameObject& hero = engine.activeScene().CreateObject("Hero", parent);
    hero.AddComponent<CallTarget>();
    auto& animator = hero.AddComponent<Animator>();
    animator.SetGraph(&graph);
    return animator;
}

using Log = std::vector<std::string>;

class AnimatorTest : public EngineTest {
protected:
    // Recording starts before the test body, so whatever a test traces while setting up its
    // objects is in the recorder too.
    AnimatorTest() { engine.trace().AddSink(trace); }

    Animator& Walking(bool loop, std::vector<AnimationEvent> events, GameObject* parent = nullptr) {
        return Animated(engine, Walker(engine, loop, std::move(events)), parent);
    }

    // Idle (looping) -Fire-> Shoot (half a second, back to Idle at its end); any state -Dead->
    // Death, and back to Idle when Dead is false again.
    const AnimatorGraph& GuardGraph() {
        AddClip("IdleClip", 1, true, {});
        // Two frames of 0.25 s cover this clip. Its event at 0 makes each start of Shoot that gets
        // played show up in the log as a Ping.
        AddClip("ShootClip", 0.5, false, {At(0, "Ping")});
        AddClip("DeathClip", 1, false, {});
        AnimatorGraph g;
        g.name = "Guard";
        g.states = {{"Idle", "IdleClip", 1, {}},
                    {"Shoot", "ShootClip", 1, {}},
                    {"Death", "DeathClip", 1, {}}};
        g.defaultState = "Idle";
        g.transitions.resize(4);
        g.transitions[0].from = "Idle";
        g.transitions[0].to = "Shoot";
        g.transitions[0].trigger = "Fire";
        g.transitions[1].from = "Shoot";
        g.transitions[1].to = "Idle";
        // Exit time is normalized: 1.0 is the end of the half-second clip, reached on the second
        // frame after Shoot starts.
        g.transitions[1].exitTime = 1.0;
        // With `from` left empty the transition applies in any state, Death itself included. The
        // bool test below relies on it not restarting Death while Dead stays true.
        g.transitions[2].to = "Death";
        g.transitions[2].boolName = "Dead";
        g.transitions[3].from = "Death";
        g.transitions[3].to = "Idle";
        g.transitions[3].boolName = "Dead";
        // The opposite of the transition into Death, which leaves `value` at its default and is
        // taken when Dead is true. Without this line both would wait for the same value and Death
        // could not be left by clearing the bool.
        g.transitions[3].value = false;
        return engine.assets().AddAnimatorGraph(g);
    }

    void AddClip(std::string name, double length, bool loop, std::vector<AnimationEvent> events) {
        AnimationClip clip;
        clip.name = std::move(name);
        clip.length = length;
        clip.loop = loop;
        clip.events = std::move(events);
        engine.assets().AddAnimationClip(clip);
    }

    [[nodiscard]] std::vector<TraceEvent> Events(std::string_view kind) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : trace.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    TraceRecorder trace;
};

TEST(AnimatorTimingTest, EventsFireAtTheirMarkedTimesInScaledGameTime) {
    struct Case {
        const char* what;
        double timeScale;
        double animatorSpeed;
        double stateSpeed;
        Log expected;  // over 20 frames of 0.25 s of real time
    };
    // A frame moves the clip by 0.25 s times all three factors, and an event goes out on the first
    // frame that reaches its mark. In slow motion a frame adds 0.0625, so the mark at 0.5 is
    // reached on frame 8 and the one at 1.0 on frame 16.
    const Case cases[] = {
        {"normal time", 1, 1, 1, {"Hero.Ping@2", "Hero.Pong@4"}},
        {"slow motion stretches them", 0.25, 1, 1, {"Hero.Ping@8", "Hero.Pong@16"}},
        {"paused time sends none", 0, 1, 1, {}},
        {"a faster animator", 1, 2, 1, {"Hero.Ping@1", "Hero.Pong@2"}},
        {"a slower state", 1, 1, 0.5, {"Hero.Ping@4", "Hero.Pong@8"}},
        {"speed 0 sends none", 1, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the engine and so destroyed after it: the log is still there for
        // anything that is called while the engine shuts down.
        ProbeLog log;
        Engine engine;
        Animator& animator = Animated(
            engine, Walker(engine, false, {At(0.5, "Ping"), At(1.0, "Pong")}, c.stateSpeed));
        animator.SetSpeed(c.animatorSpeed);
        engine.clock().SetTimeScale(c.timeScale);
        for (int i = 0; i < 20; ++i) engine.Frame(0.25);
        EXPECT_EQ(log.entries(), c.expected);
        // Exact equality is fine here because each factor is zero, one or a power of two, so no
        // rounding occurs. At normal time the result is 5, well past the end of the one-second
        // clip, which does not loop.
        EXPECT_EQ(animator.normalizedTime(),
                  20 * 0.25 * c.timeScale * c.animatorSpeed * c.stateSpeed);
    }
}

TEST_F(AnimatorTest, ALoopingClipFiresEachEventOncePerLoopFromItsStart) {
    Walking(true, {At(0, "Ping"), At(0.5, "Pong")});
    Frames(10);
    // A loop takes four frames. The event at 0 goes out with the first frame, then again when the
    // time reaches 1 (frame 4) and 2 (frame 8); the one at 0.5 follows at 0.5, 1.5 and 2.5, on
    // frames 2, 6 and 10.
    EXPECT_EQ(log.entries(), (Log{"Hero.Ping@1", "Hero.Pong@2", "Hero.Ping@4", "Hero.Pong@6",
                                  "Hero.Ping@8", "Hero.Pong@10"}));
}

TEST_F(AnimatorTest, AFrameSpanningSeveralLoopsFiresEveryCrossing) {
    Animator& animator = Walking(true, {At(0, "Ping"), At(0.5, "Pong")});
    animator.SetSpeed(8);  // two loops a frame
    Frames(1);
    // The first frame covers 0 to 2 with both ends included, because nothing has been sent for the
    // start yet: marks at 0, 0.5, 1, 1.5 and 2 make five events. Later frames leave out their
    // starting point, or the mark at 2 would be sent twice.
    EXPECT_EQ(log.entries(),
              (Log{"Hero.Ping@1", "Hero.Pong@1", "Hero.Ping@1", "Hero.Pong@1", "Hero.Ping@1"}));
    log.Clear();
    Frames(1);  // (2, 4]: the start of the loop at 2 was sent with the last frame
    EXPECT_EQ(log.entries(), (Log{"Hero.Pong@2", "Hero.Ping@2", "Hero.Pong@2", "Hero.Ping@2"}));
    EXPECT_EQ(animator.normalizedTime(), 4);
}

TEST_F(AnimatorTest, ANonLoopingClipFiresOnceAndItsNormalizedTimeGrowsPastOne) {
    Animator& animator = Walking(false, {At(0.5, "Ping"), At(1.0, "Pong")});
    Frames(12);
    EXPECT_EQ(log.entries(), (Log{"Hero.Ping@2", "Hero.Pong@4"}));
    EXPECT_EQ(animator.normalizedTime(), 3);
    EXPECT_TRUE(animator.IsInState("Walk"));
}

TEST_F(AnimatorTest, PlayStartsAtANormalizedTimeAndSendsWhatLiesThere) {
    Animator& animator = Walking(true, {At(0.5, "Ping")});
    Frames(1);
    // The arguments are state, layer and normalized time. 2.5 lies halfway through the third pass,
    // exactly on the Ping mark, and a start made by Play includes its own starting point, so the
    // next frame sends it.
    animator.Play("Walk", 0, 2.5);
    EXPECT_EQ(animator.normalizedTime(), 2.5);
    Frames(1);
    EXPECT_EQ(log.entries(), Log{"Hero.Ping@2"});
    EXPECT_EQ(animator.normalizedTime(), 2.75);
}

TEST_F(AnimatorTest, SpeedZeroPausesAndSpeedOneResumesWhereItStopped) {
    Animator& animator = Walking(false, {At(0.75, "Ping")});
    Frames(2);
    animator.SetSpeed(0);
    Frames(8);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(animator.normalizedTime(), 0.5);
    animator.SetSpeed(1);
    Frames(2);
    // Frames 1 and 2 bring the clip to 0.5, frames 3 to 10 pass at speed 0, and frame 11 adds the
    // 0.25 that reaches the mark at 0.75. Had the pause been counted, Ping would come at once or
    // be skipped.
    EXPECT_EQ(log.entries(), Log{"Hero.Ping@11"});
}

TEST_F(AnimatorTest, ADisabledOrInactiveAnimatorNeitherAdvancesNorSends) {
    struct Case {
        const char* what;
        void (*set)(Animator&, GameObject& rig, bool on);
    };
    const Case cases[] = {
        {"component disabled", [](Animator& a, GameObject&, bool on) { a.SetEnabled(on); }},
        {"object inactive",
         [](Animator& a, GameObject&, bool on) { a.gameObject().SetActive(on); }},
        {"parent inactive", [](Animator&, GameObject& rig, bool on) { rig.SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.ResetScene("Test");
        log.Clear();
        GameObject& rig = Create("Rig");
        Animator& animator = Walking(false, {At(0.75, "Ping")}, &rig);
        Frames(2);
        c.set(animator, rig, false);
        // Checked before any frame runs: switching off takes the animator out of the playing set
        // immediately. A count of zero also shows that nothing from the previous case's scene is
        // still playing.
        EXPECT_EQ(AnimationSystem::Of(engine).playingCount(), 0u);
        Frames(8);
        EXPECT_TRUE(log.entries().empty());
        EXPECT_EQ(animator.normalizedTime(), 0.5);
        c.set(animator, rig, true);
        Frames(1);
        // The engine and its frame counter carry on from case to case while the scene is reset, so
        // the expected frame number is read from the clock. The one frame after switching on goes
        // from 0.5 to 0.75, where Ping is marked.
        EXPECT_EQ(log.entries(), Log{"Hero.Ping@" + std::to_string(engine.clock().frameCount())});
    }
}

TEST_F(AnimatorTest, AReceiverThatStopsOrReplaysTheAnimatorCutsTheRestOfTheFrame) {
    struct Case {
        const char* what;
        const char* meddling;
        std::vector<int> pingFrames;  // counted from the case's first frame
    };
    const Case cases[] = {
        {"switched off", "Halt", {1}},
        // Replayed from 0: the next pass starts the state again, its start event included.
        {"replayed", "Replay", {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.ResetScene("Test");
        log.Clear();
        // All three events fall within the first frame, and the meddling one is listed before Pong
        // at the same time of 0.25. It therefore runs first, and Pong is what must be cut.
        Animator& animator =
            Walking(false, {At(0, "Ping"), At(0.25, c.meddling), At(0.25, "Pong")});
        animator.gameObject().AddComponent<AnimatorMeddler>();
        const std::int64_t before = engine.clock().frameCount();
        Frames(2);
        Log expected;
        for (int frame : c.pingFrames)
            expected.push_back("Hero.Ping@" + std::to_string(before + frame));
        // Pong is expected in neither case. After a replay the second frame starts at 0 again,
        // sends Ping, reaches Replay at 0.25 and is cut there once more.
        EXPECT_EQ(log.entries(), expected);
    }
}

TEST_F(AnimatorTest, ATriggerTransitionConsumesItsTrigger) {
    Animator& animator = Animated(engine, GuardGraph());
    Frames(1);
    animator.SetTrigger("Fire");
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Shoot");
    // GetBool reads triggers as well as bools; false here means that taking the transition used
    // the trigger up.
    EXPECT_FALSE(animator.GetBool("Fire"));
    Frames(1);  // the new state's event at 0 is sent as it starts playing
    EXPECT_EQ(log.entries(), Log{"Hero.Ping@3"});
}

TEST_F(AnimatorTest, ATriggerWaitsForATransitionFromTheCurrentState) {
    Animator& animator = Animated(engine, GuardGraph());
    animator.Play("Shoot");
    animator.SetTrigger("Fire");  // Shoot has no transition on Fire
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Shoot");
    EXPECT_TRUE(animator.GetBool("Fire"));
    Frames(1);  // Shoot reaches its end
    // The waiting trigger does not carry the animator on to Shoot within this same frame: one
    // frame takes the exit transition to Idle, and the next takes the one on Fire.
    EXPECT_EQ(animator.currentState(), "Idle");
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Shoot");
    EXPECT_FALSE(animator.GetBool("Fire"));
}

TEST_F(AnimatorTest, AnExitTimeTransitionWaitsUntilTheStateReachesIt) {
    Animator& animator = Animated(engine, GuardGraph());
    animator.Play("Shoot");
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Shoot");
    // Normalized time counts in clip lengths, so 0.25 s of the 0.5 s clip is 0.5.
    EXPECT_EQ(animator.normalizedTime(), 0.5);
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_EQ(animator.normalizedTime(), 0);
}

TEST_F(AnimatorTest, ABoolTransitionFollowsItsValueFromAnyStateWithoutRestarting) {
    Animator& animator = Animated(engine, GuardGraph());
    animator.Play("Shoot");
    animator.SetBool("Dead", true);
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Death");
    Frames(3);
    EXPECT_EQ(animator.currentState(), "Death");
    // The first frame only enters Death, at 0, and the next three add 0.25 each. If the transition
    // from any state were taken again while Dead is true, the time would keep falling back to 0.
    EXPECT_EQ(animator.normalizedTime(), 0.75);
    animator.SetBool("Dead", false);
    Frames(1);
    EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, SwappingTheGraphKeepsParametersAndStartsAtTheNewDefault) {
    // Registered before Walking() adds a graph of its own, so this reference also has to survive a
    // later addition to the assets.
    const AnimatorGraph& guard = GuardGraph();
    Animator& animator = Walking(true, {});
    animator.SetFloat("Speed", 2.5);
    // The Walker graph has no transition on Dead; the value is simply stored, and matters once the
    // Guard graph is set.
    animator.SetBool("Dead", true);
    Frames(3);
    EXPECT_EQ(animator.currentState(), "Walk");

    animator.SetGraph(&guard);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_EQ(animator.normalizedTime(), 0);
    EXPECT_EQ(animator.GetFloat("Speed"), 2.5);
    Frames(1);  // the kept bool drives the new graph
    EXPECT_EQ(animator.currentState(), "Death");

    // Without a graph there is no current state and the animator leaves the playing set, but its
    // parameters outlive this swap too.
    animator.SetGraph(nullptr);
    EXPECT_EQ(animator.currentState(), "");
    EXPECT_EQ(AnimationSystem::Of(engine).playingCount(), 0u);
    EXPECT_TRUE(animator.GetBool("Dead"));
}

TEST_F(AnimatorTest, BadRequestsAreWarningsThatChangeNothing) {
    Animator& animator = Animated(engine, GuardGraph());
    // Gives Dead the type bool, which makes the SetFloat below a type mismatch rather than a new
    // parameter.
    animator.SetBool("Dead", false);
    animator.Play("Dance");
    animator.Play("Shoot", 2);
    animator.SetFloat("Dead", 1);
    animator.SetSpeed(-1);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_EQ(animator.speed(), 1);
    EXPECT_FALSE(animator.GetBool("Dead"));
    const std::vector<TraceEvent> warnings = Events("warning");
    // An ASSERT, because `says` indexes the list and must not run past a shorter one.
    ASSERT_EQ(warnings.size(), 4u);
    const auto says = [&](std::size_t i, const char* fragment) {
        return warnings[i].data["message"].get<std::string>().find(fragment) != std::string::npos;
    };
    EXPECT_TRUE(says(0, "Hero") && says(0, "no state Dance"));
    EXPECT_TRUE(says(1, "layer 2"));
    EXPECT_TRUE(says(2, "Dead is a bool"));
    EXPECT_TRUE(says(3, "speed"));
}

TEST_F(AnimatorTest, EachChangeOfParameterStateSpeedAndSwitchIsTracedOnce) {
    Animator& animator = Animated(engine, GuardGraph());
    animator.SetFloat("Aim", 0.5);
    animator.SetFloat("Aim", 0.5);
    animator.SetBool("Crouch", true);
    animator.SetTrigger("Fire");
    animator.SetTrigger("Fire");
    animator.ResetTrigger("Fire");
    animator.Play("Shoot", 0, 0.5);
    animator.SetSpeed(0.5);
    animator.SetEnabled(false);
    animator.gameObject().SetActive(false);  // the animator is already off: not traced again
    animator.gameObject().SetActive(true);
    animator.SetEnabled(true);
    Log seen;
    for (const TraceEvent& e : Events("anim")) {
        EXPECT_EQ(e.data["path"], "Hero");
        // The speed and enable events carry an empty name, which is why two spaces stand in their
        // expected lines. dump() writes the value as JSON, so a bool reads as true or false.
        seen.push_back(e.data["op"].get<std::string>() + " " + e.data["name"].get<std::string>() +
                       " " + e.data["value"].dump());
    }
    EXPECT_EQ(seen,
              (Log{"float Aim 0.5", "bool Crouch true", "trigger Fire true", "trigger Fire false",
                   "play Shoot 0.5", "speed  0.5", "enable  false", "enable  true"}));
}

TEST_F(AnimatorTest, EveryEngineAnimatesWithoutRegistration) {
    Animator& animator = Walking(false, {At(0.25, "Ping")});
    EXPECT_EQ(AnimationSystem::Of(engine).playingCount(), 1u);
    Frames(1);
    EXPECT_EQ(log.entries(), Log{"Hero.Ping@1"});
    // Destruction waits for the end of the frame, so a frame has to run before the count can drop
    // to 0.
    Destroy(&animator.gameObject());
    Frames(1);
    EXPECT_EQ(AnimationSystem::Of(engine).playingCount(), 0u);
}

TEST_F(AnimatorTest, ACopyStartsTheGraphAnewWithoutTheParameters) {
    Animator& animator = Walking(true, {});
    animator.SetBool("Armed", true);
    animator.SetSpeed(2);
    Frames(1);
    // The source is at 0.5 by now (one frame at speed 2), so the copy's time of 0 shows a fresh
    // start. Graph and speed are carried over, the parameters are not.
    GameObject& copy = Instantiate(animator.gameObject());
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->graph(), animator.graph());
    EXPECT_EQ(copied->speed(), 2);
    EXPECT_EQ(copied->currentState(), "Walk");
    EXPECT_EQ(copied->normalizedTime(), 0);
    EXPECT_FALSE(copied->GetBool("Armed"));
    EXPECT_EQ(AnimationSystem::Of(engine).playingCount(), 2u);
}

}  // namespace
}  // namespace hl
