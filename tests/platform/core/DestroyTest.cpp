// Destruction: deferred to the end of the frame or by a delay in game time, through the whole
// subtree, and weak references that read as null afterwards, never before and never revived.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

using Log = std::vector<std::string>;
using DestroyTest = EngineTest;

TEST_F(DestroyTest, DestroyDuringAFrameTakesEffectAfterTheFramesUpdates) {
    LifecycleProbe& doomed = Probed("Doomed");
    const Ref<GameObject> object(&doomed.gameObject());
    const Ref<LifecycleProbe> probe(&doomed);
    bool stillThere = false;
    Probed("Killer").On("Update", [&](LifecycleProbe&) {
        if (!object) return;
        Destroy(object.get());
        // Tested inside the callback because the state in question lasts only until the frame
        // ends; after Frames(1) it could no longer be seen.
        stillThere = object != nullptr && probe != nullptr &&
                     object->GetComponent<LifecycleProbe>() == probe.get();
    });
    Frames(1);
    EXPECT_TRUE(stillThere) << "a destroyed object is usable until the end of the frame";
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(probe, nullptr);
    // Doomed still gets its LateUpdate in the frame that destroys it, and is disabled only after
    // that.
    EXPECT_LT(log.IndexOf("Doomed.LateUpdate"), log.IndexOf("Doomed.OnDisable"));
    EXPECT_EQ(log.Count("Doomed.OnDestroy"), 1);
    EXPECT_EQ(engine.activeScene().Find("Doomed"), nullptr);
}

struct DelayCase {
    // Also becomes the end of the generated test's name, so it has to be unique among the cases
    // and made of letters and digits.
    const char* name;
    double timeScale;
    double delay;
    int framesAlive;  // whole frames of 0.25 s it survives; -1: survives all 20
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayedDestroy : public EngineTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedDestroy, TakesEffectAtTheEndOfTheFrameTheDelayRunsOutInGameTime) {
    const DelayCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    const Ref<GameObject> object(&Create("Timed"));
    Destroy(object.get(), c.delay);
    int alive = 0;
    // Ends when the reference turns null, and after 20 frames at the latest, since with time
    // paused the delay does not run out. The frame in which the object goes is not counted as
    // survived.
    for (int i = 0; i < 20 && object; ++i) {
        Frames(1);
        if (object) ++alive;
    }
    EXPECT_EQ(alive, c.framesAlive < 0 ? 20 : c.framesAlive);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedDestroy,
                         ::testing::Values(DelayCase{"NoDelay", 1, 0, 0},
                                           DelayCase{"OneSecond", 1, 1, 3},
                                           DelayCase{"JustOverOneSecond", 1, 1.1, 4},
                                           DelayCase{"HalfSpeed", 0.5, 1, 7},
                                           DelayCase{"Paused", 0, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestroyTest, DestroyingAParentDestroysItsWholeSubtreeChildrenIncluded) {
    LifecycleProbe& root = Probed("Root");
    LifecycleProbe& child = Probed("Child", &root.gameObject());
    LifecycleProbe& grandchild = Probed("Grandchild", &child.gameObject());
    GameObject& inactiveChild = Create("Off", &root.gameObject());
    // Switched off before its probe is added, so the probe is not woken. That is why the log must
    // hold nothing for it at all, not even OnDestroy.
    inactiveChild.SetActive(false);
    inactiveChild.AddComponent<LifecycleProbe>();
    GameObject& sibling = Create("Sibling");
    const std::vector<Ref<GameObject>> subtree = {&root.gameObject(), &child.gameObject(),
                                                  &grandchild.gameObject(), &inactiveChild};
    const Ref<LifecycleProbe> grandchildProbe(&grandchild);
    Frames(1);
    // Drops what the first frame logged, so the order and counts below concern the destruction
    // alone.
    log.Clear();

    Destroy(&root.gameObject());
    Frames(1);
    for (const auto& ref : subtree) EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(grandchildProbe, nullptr);
    for (const char* name : {"Root", "Child", "Grandchild"}) {
        const std::string n = name;
        EXPECT_LT(log.IndexOf(n + ".OnDisable"), log.IndexOf(n + ".OnDestroy"));
        EXPECT_EQ(log.Count(n + ".OnDestroy"), 1);
    }
    EXPECT_EQ(log.Of("Off"), Log{}) << "it never awoke";
    EXPECT_EQ(engine.activeScene().rootObjects().size(), 1u);
    EXPECT_EQ(engine.activeScene().rootObjects()[0].get(), &sibling);
}

TEST_F(DestroyTest, DestroyingAComponentLeavesItsObjectAndNullsOnlyItsReferences) {
    LifecycleProbe& probe = Probed("Keeper");
    GameObject& object = probe.gameObject();
    const Ref<LifecycleProbe> ref(&probe);
    // A reference by base type to the same component; it has to turn null together with the one by
    // its own type.
    const Ref<Component> asComponent(ref);
    Frames(1);
    log.Clear();

    Destroy(&probe);
    EXPECT_EQ(object.GetComponent<LifecycleProbe>(), &probe)
        << "still there until the end of the frame";
    Frames(1);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(asComponent, nullptr);
    EXPECT_EQ(object.GetComponent<LifecycleProbe>(), nullptr);
    EXPECT_TRUE(object.alive());
    EXPECT_EQ(object.components().size(), 1u) << "only the transform is left";
    // The frame that removes the component still gives it Update and LateUpdate before OnDisable
    // and OnDestroy, as with a whole object.
    EXPECT_EQ(log.Only({"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              (Log{"Keeper.Update", "Keeper.LateUpdate", "Keeper.OnDisable", "Keeper.OnDestroy"}));
    log.Clear();
    Frames(2);
    EXPECT_EQ(log.entries(), Log{}) << "a destroyed component is never called again";
}

TEST_F(DestroyTest, TransformCannotBeDestroyedOnItsOwn) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    GameObject& object = Create("Solid");
    Destroy(&object.transform());
    Frames(1);
    EXPECT_TRUE(object.alive());
    EXPECT_TRUE(object.transform().alive());
    // Exactly one event: the refused request is reported once, and the frame afterwards adds
    // nothing.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].kind, "warning");
}

TEST_F(DestroyTest, DestroyingTwiceOrDestroyingAChildOfADestroyedParentIsHarmless) {
    LifecycleProbe& parent = Probed("Parent");
    LifecycleProbe& child = Probed("Child", &parent.gameObject());
    Destroy(&parent.gameObject());
    Destroy(&parent.gameObject());
    // The child is already doomed through its parent. Asking for it again, and then for its
    // component, must not lead to a second OnDestroy.
    Destroy(&child.gameObject());
    Destroy(&child);
    Frames(1);
    EXPECT_EQ(log.Count("Parent.OnDestroy"), 1);
    EXPECT_EQ(log.Count("Child.OnDestroy"), 1);
}

TEST_F(DestroyTest, OnDestroyMayDestroyOthersInTheSameSweep) {
    LifecycleProbe& other = Probed("Other");
    const Ref<GameObject> otherRef(&other.gameObject());
    LifecycleProbe& first = Probed("First");
    // Runs while the end-of-frame sweep is under way. Only one frame follows in this test, so
    // Other has to be taken by that same sweep, not left for the next.
    first.On("OnDestroy", [&](LifecycleProbe&) { Destroy(otherRef.get()); });
    Destroy(&first.gameObject());
    Frames(1);
    EXPECT_EQ(otherRef, nullptr);
    EXPECT_EQ(log.Count("Other.OnDestroy"), 1);
}

TEST_F(DestroyTest, ReusedSlotNeverRevivesAStaleReference) {
    GameObject& victim = Create("Victim");
    const Ref<GameObject> stale(&victim);
    // Copied out now so that its index can be compared with those of new objects once the victim
    // is gone.
    const ObjectHandle old = stale.handle();
    Destroy(&victim);
    Frames(1);
    ASSERT_EQ(stale, nullptr);

    GameObject* reuser = nullptr;
    // Which creation gets the freed slot is not assumed, so objects are made until one does, 100
    // at most. Each brings a transform with a handle of its own, and either of the two may land on
    // the old index.
    for (int i = 0; i < 100 && !reuser; ++i) {
        GameObject& o = Create("New" + std::to_string(i));
        if (o.handle().index == old.index)
            reuser = &o;
        else if (o.transform().handle().index == old.index)
            reuser = &o;
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot was never reused, so this checks nothing";
    EXPECT_EQ(stale, nullptr);
    EXPECT_EQ(stale.get(), nullptr);
    // The index is in use again, yet the old handle resolves to null: a match of index alone is
    // not enough to reach the new occupant.
    EXPECT_EQ(Object::Resolve(old), nullptr);
    EXPECT_FALSE(stale == Ref<GameObject>(reuser));
}

}  // namespace
}  // namespace hl
