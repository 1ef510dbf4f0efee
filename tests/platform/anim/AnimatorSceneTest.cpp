// Animator graphs in scene files: a graph and an animator load through the scene loader and play,
// and a broken graph is rejected at the place of the fault.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/SceneFile.h"
#include "support/SceneFixtures.h"
#include "support/core/CallTarget.h"

namespace hl::test {
namespace {

// Describes a one-guard scene as JSON text that serves both tests. The first writes it to a
// scratch folder, loads it through the engine and steps frames of 0.25 s to follow the guard
// through its states. The second applies one small patch at a time and expects the scene parser to
// reject the result with a single issue at the right place. Indices in the patches refer to this
// text, so reordering its states, transitions or components means changing the table as well.
const char* const kGuardScene = R"({
  "assets": {
    "graphs": [{"name": "GuardGraph", "defaultState": "Idle",
                "states": [{"name": "Idle", "clip": "GuardIdle"},
                           {"name": "Shoot", "clip": "GuardShoot", "speed": 2, "loop": false},
                           {"name": "Dead"}],
                "transitions": [{"from": "Idle", "to": "Shoot", "trigger": "Fire"},
                                {"from": "Shoot", "to": "Idle", "exitTime": 1},
                                {"from": "", "to": "Dead", "bool": "Dead", "value": true}]}],
    "animations": [{"name": "GuardIdle", "length": 1, "loop": true,
                    "events": [{"time": 0.5, "function": "Ping"}]},
                   {"name": "GuardShoot", "length": 1, "loop": true,
                    "events": [{"time": 0.5, "function": "Echo", "argument": 3}]}]
  },
  "objects": [
    {"name": "Guard", "components": [
      {"type": "CallTarget"},
      {"type": "Animator", "fields": {"graph": "GuardGraph", "speed": 1}}
    ]}
  ]
})";

TEST(AnimatorSceneTest, AGraphAndAnAnimatorLoadFromASceneFileAndPlay) {
    SceneScratch content;
    content.AddScene("Guard", kGuardScene);
    // The log and the scratch folder are declared before the engine and so outlive it, since
    // locals are destroyed in reverse order.
    ProbeLog log;
    Engine engine({.scenes = ContentScenes(content.path())});
    engine.LoadScene("Guard");
    GameObject* guard = GameObject::Find("Guard");
    ASSERT_NE(guard, nullptr);
    auto* animator = guard->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->graph().get(), engine.assets().Find<AnimatorGraph>("GuardGraph"));
    EXPECT_EQ(animator->currentState(), "Idle");

    // Two frames of 0.25 s reach the idle clip's event at 0.5 s, so the log shows the call in
    // frame 2.
    for (int i = 0; i < 2; ++i) engine.Frame(0.25);
    EXPECT_EQ(log.entries(), std::vector<std::string>{"Guard.Ping@2"});

    // The trigger is taken up in the next frame, the third, which enters the new state. The event
    // is not due until the frame after it.
    animator->SetTrigger("Fire");
    engine.Frame(0.25);
    EXPECT_EQ(animator->currentState(), "Shoot");
    // The state plays its clip once at twice the speed: its event comes after 0.25 s, and
    // the clip's end after 0.5 s takes it back to Idle.
    engine.Frame(0.25);
    EXPECT_EQ(log.entries().back(), "Guard.Echo3@4");
    engine.Frame(0.25);
    EXPECT_EQ(animator->currentState(), "Idle");

    // The transition with an empty source applies from any state. The guard is in Idle here, which
    // has no transition of its own to Dead.
    animator->SetBool("Dead", true);
    engine.Frame(0.25);
    EXPECT_EQ(animator->currentState(), "Dead");
    // Six frames of 0.25 s add up to 1.5 s in a state without a clip, and the normalized time
    // passes 1 instead of stopping there.
    for (int i = 0; i < 6; ++i) engine.Frame(0.25);
    EXPECT_EQ(animator->normalizedTime(), 1.5);  // an empty state lasts a second
}

// One faulty variant of the scene: the patch that breaks it, the JSON pointer at which the fault
// must be reported, and a piece of text the message must contain. Matching a piece leaves the rest
// of the wording free.
struct BrokenGraph {
    const char* what;
    const char* patch;  // RFC 6902, applied to kGuardScene
    const char* pointer;
    const char* fragment;
};

// A wrong value is reported at the value itself, while a missing key is reported at the object
// that should hold it, because the key has no place of its own. The duplicate state is appended
// with "-" after the three existing ones, hence index 3 in its pointer. Removing the exit time
// from transition 1 takes away its only condition, and transition 0 has a trigger but no bool for
// the added value to belong to.
const BrokenGraph kBroken[] = {
    {"clip not declared",
     R"([{"op": "replace", "path": "/assets/graphs/0/states/0/clip", "value": "GuardWalk"}])",
     "/assets/graphs/0/states/0/clip", "no animation clip named \"GuardWalk\""},
    {"no states", R"([{"op": "replace", "path": "/assets/graphs/0/states", "value": []}])",
     "/assets/graphs/0/states", "one or more states"},
    {"states missing", R"([{"op": "remove", "path": "/assets/graphs/0/states"}])",
     "/assets/graphs/0", "missing \"states\""},
    {"duplicate state",
     R"([{"op": "add", "path": "/assets/graphs/0/states/-", "value": {"name": "Idle"}}])",
     "/assets/graphs/0/states/3/name", "duplicate state name \"Idle\""},
    {"negative state speed",
     R"([{"op": "replace", "path": "/assets/graphs/0/states/1/speed", "value": -1}])",
     "/assets/graphs/0/states/1/speed", "a speed, 0 or more"},
    {"unknown default state",
     R"([{"op": "replace", "path": "/assets/graphs/0/defaultState", "value": "Sleep"}])",
     "/assets/graphs/0/defaultState", "no state named \"Sleep\""},
    {"transition to nowhere",
     R"([{"op": "replace", "path": "/assets/graphs/0/transitions/0/to", "value": "Run"}])",
     "/assets/graphs/0/transitions/0/to", "no state named \"Run\""},
    {"transition without target",
     R"([{"op": "remove", "path": "/assets/graphs/0/transitions/1/to"}])",
     "/assets/graphs/0/transitions/1", "missing \"to\""},
    {"transition without condition",
     R"([{"op": "remove", "path": "/assets/graphs/0/transitions/1/exitTime"}])",
     "/assets/graphs/0/transitions/1", "needs a \"trigger\", a \"bool\" or an \"exitTime\""},
    {"value without bool",
     R"([{"op": "add", "path": "/assets/graphs/0/transitions/0/value", "value": false}])",
     "/assets/graphs/0/transitions/0/value", "lacks"},
    {"unknown transition key",
     R"([{"op": "add", "path": "/assets/graphs/0/transitions/0/duration", "value": 0.1}])",
     "/assets/graphs/0/transitions/0/duration", "unknown key \"duration\""},
    {"animator naming no graph",
     R"([{"op": "replace", "path": "/objects/0/components/1/fields/graph", "value": "Boss"}])",
     "/objects/0/components/1/fields/graph", "no animator graph named \"Boss\""},
};

TEST(AnimatorSceneTest, ABrokenGraphIsReportedWhereItIsWrong) {
    for (const BrokenGraph& c : kBroken) {
        SCOPED_TRACE(c.what);
        // Each round parses the intact text anew, so faults from earlier rows do not pile up.
        const std::string text =
            nlohmann::json::parse(kGuardScene).patch(nlohmann::json::parse(c.patch)).dump();
        // Parsing to a blueprint is enough to find these faults; no engine is started and no
        // object is created.
        try {
            (void)SceneBlueprint::FromText(text, "guard.json", "Guard");
            ADD_FAILURE() << "the broken file was accepted";
        } catch (const SceneFileError& e) {
            // Exactly one issue is expected, so a fault must not drag follow-on reports with it.
            // The assertion also guards the access to the first issue below, and a failure ends
            // the whole test, not just this row.
            ASSERT_EQ(e.issues.size(), 1u) << e.what();
            EXPECT_EQ(e.issues[0].pointer, c.pointer);
            EXPECT_NE(e.issues[0].message.find(c.fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace hl::test
