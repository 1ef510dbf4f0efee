// Lookups kept between frames (the objects by tag, CachedComponent, ComponentIndex) give what a
// fresh walk of the scene would give after every kind of change: objects made, destroyed,
// retagged, moved, deactivated; components added and destroyed; the scene swapped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/CachedComponent.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/Engine.h"
#include "support/core/EngineTest.h"
#include "support/core/LifecycleProbe.h"

namespace hl {
namespace {

using LookupCacheTest = EngineTest;

// Keeps the order of the input, which the comparisons depend on. The pointers are followed without
// a check, so the list must not hold null.
std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (const GameObject* o : objects) names.push_back(o->name());
    return names;
}

// A change to make between two lookups, and what the second one must find. `change` may destroy
// the objects it is given, so the test does not touch them afterwards.
struct TagChange {
    const char* name;
    std::function<void(Engine&, GameObject& a, GameObject& b, GameObject& c)> change;
    std::vector<std::string> tagged;  // "Enemy" afterwards, in hierarchy order
};

// Prints the case by its name; GoogleTest finds the overload through the namespace of `TagChange`.
void PrintTo(const TagChange& c, std::ostream* os) {
    *os << c.name;
}

class TagLookups : public LookupCacheTest, public ::testing::WithParamInterface<TagChange> {};

// A, B and C are tagged "Enemy"; C is a child of A.
TEST_P(TagLookups, FollowEveryChangeOfTheScene) {
    GameObject& a = Create("A");
    GameObject& b = Create("B");
    // C is made last but hangs under A, so hierarchy order (A, C, B) differs from creation order
    // (A, B, C) and the two cannot be confused.
    GameObject& c = Create("C", &a);
    for (GameObject* o : {&a, &b, &c}) o->SetTag("Enemy");
    // Besides checking the start, this lookup gives the engine a result to keep, so the one after
    // the change would show a stale list.
    ASSERT_EQ(Names(GameObject::FindGameObjectsWithTag("Enemy")),
              (std::vector<std::string>{"A", "C", "B"}));
    GetParam().change(engine, a, b, c);
    const std::vector<GameObject*> tagged = GameObject::FindGameObjectsWithTag("Enemy");
    EXPECT_EQ(Names(tagged), GetParam().tagged);
    GameObject* first = GameObject::FindWithTag("Enemy");
    // The single lookup has to agree with the front of the list, and to give null when the list is
    // empty.
    EXPECT_EQ(first, tagged.empty() ? nullptr : tagged.front());
}

// Retagging A leaves its child C in the list, since the tag belongs to one object. Deactivating A
// takes C out as well, since C is then inactive in the hierarchy. Moving C under B changes nothing
// but the order.
INSTANTIATE_TEST_SUITE_P(
    Changes, TagLookups,
    ::testing::Values(
        TagChange{"Retagged",
                  [](Engine&, GameObject& a, GameObject&, GameObject&) { a.SetTag("Untagged"); },
                  {"C", "B"}},
        TagChange{"Deactivated",
                  [](Engine&, GameObject& a, GameObject&, GameObject&) { a.SetActive(false); },
                  {"B"}},
        TagChange{"Moved",
                  [](Engine&, GameObject&, GameObject& b, GameObject& c) { c.SetParent(&b); },
                  {"A", "B", "C"}},
        TagChange{"Made",
                  [](Engine& e, GameObject&, GameObject&, GameObject&) {
                      // The new object becomes the last root, so it is expected after B.
                      e.activeScene().CreateObject("D").SetTag("Enemy");
                  },
                  {"A", "C", "B", "D"}},
        TagChange{"Destroyed",
                  [](Engine& e, GameObject&, GameObject& b, GameObject&) {
                      Destroy(&b);
                      // `Destroy` alone leaves B in place until a frame ends; the change is
                      // complete after this call.
                      e.Frame(0.25);
                  },
                  {"A", "C"}},
        TagChange{"SceneSwapped",
                  [](Engine& e, GameObject&, GameObject&, GameObject&) {
                      // The lookup must turn to the new active scene: A, B and C went with the old
                      // one and may not show up again.
                      e.ResetScene("Other").CreateObject("E").SetTag("Enemy");
                  },
                  {"E"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(LookupCacheTest, CachedComponentFollowsComponentsAddedAndDestroyed) {
    GameObject& object = Create("Holder");
    CachedComponent<LifecycleProbe> probe;
    // Starts with a miss on purpose: the cache must not hold on to "nothing there" once a
    // component is added.
    EXPECT_EQ(probe.Get(object), nullptr);
    LifecycleProbe& added = object.AddComponent<LifecycleProbe>();
    EXPECT_EQ(probe.Get(object), &added);
    Destroy(&added);
    EXPECT_EQ(probe.Get(object), &added) << "found until the frame ends";
    // Carries out the pending destruction. After it the cached pointer would dangle, so the lookup
    // has to notice the change by itself.
    engine.Frame(kFrame);
    EXPECT_EQ(probe.Get(object), nullptr);
    LifecycleProbe& again = object.AddComponent<LifecycleProbe>();
    // Another miss has just been answered for this object, and again adding a component must
    // replace it.
    EXPECT_EQ(probe.Get(object), &again);
    GameObject& other = Create("Other");
    LifecycleProbe& others = other.AddComponent<LifecycleProbe>();
    // One cache is asked about a second object here; an answer kept for the first must not be
    // given for the second.
    EXPECT_EQ(probe.Get(other), &others) << "another object is looked at anew";
}

TEST_F(LookupCacheTest, CachedComponentCopiedWithItsOwnerLooksOnTheCopy) {
    GameObject& original = Create("Original");
    LifecycleProbe& own = original.AddComponent<LifecycleProbe>();
    CachedComponent<LifecycleProbe> probe;
    // Fills the cache with the original's probe; copying an empty cache below would prove nothing.
    ASSERT_EQ(probe.Get(original), &own);
    GameObject& copy = Instantiate(original);
    // The cache is copied by value, as happens when a component holding one is copied, so it still
    // carries what was found on the original.
    const CachedComponent<LifecycleProbe> copied = probe;
    EXPECT_EQ(copied.Get(copy), copy.GetComponent<LifecycleProbe>());
    // The original is alive, so a stale pointer would look perfectly valid; only comparing it with
    // the original's probe reveals it.
    EXPECT_NE(copied.Get(copy), &own);
}

TEST_F(LookupCacheTest, ComponentIndexListsTheActiveInHierarchyOrder) {
    GameObject& a = Create("A");
    GameObject& b = Create("B");
    LifecycleProbe& onA = a.AddComponent<LifecycleProbe>();
    LifecycleProbe& onB = b.AddComponent<LifecycleProbe>();
    GameObject& child = Create("Child", &a);
    LifecycleProbe& onChild = child.AddComponent<LifecycleProbe>();
    ComponentIndex<LifecycleProbe> index;
    // The probes were added in the order A, B, Child, but the index lists them depth first, with
    // Child directly after its parent A.
    EXPECT_EQ(index.Of(engine.activeScene()), (std::vector<LifecycleProbe*>{&onA, &onChild, &onB}));
    a.SetActive(false);
    // Switching A off removes its child's probe from the list too, although the child's own flag
    // is on.
    EXPECT_EQ(index.Of(engine.activeScene()), (std::vector<LifecycleProbe*>{&onB}));
    a.SetActive(true);
    child.SetParent(&b);
    // A is back, and Child now follows B, its new parent. The same index object is asked each
    // time, so it has to pick up both changes.
    EXPECT_EQ(index.Of(engine.activeScene()), (std::vector<LifecycleProbe*>{&onA, &onB, &onChild}));
    Destroy(&onB);
    engine.Frame(kFrame);
    // The component on B was destroyed, not B itself, so B's child stays in the list.
    EXPECT_EQ(index.Of(engine.activeScene()), (std::vector<LifecycleProbe*>{&onA, &onChild}));
}

}  // namespace
}  // namespace hl
