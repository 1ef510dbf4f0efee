// Copies of templates: a template is never active, its copy wakes up inside Instantiate and
// starts the next frame, and references into the template's own tree are moved onto the copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "support/core/EngineTest.h"
#include "support/core/RefHolder.h"

namespace hl {
namespace {

using Log = std::vector<std::string>;

// A "Crate" template with a "Lid" child, both probed, and reference holders that point inside
// the template (the lid, the crate, their probes) and outside it (a scene object "Outside").
class InstantiateTest : public EngineTest {
protected:
    // Members are initialised in their declaration order, so `crate` is already bound when `lid`
    // is created under it. Moving `lid` above `crate` in the class would break that.
    InstantiateTest()
        : outside(Probed("Outside")),
          crate(engine.activeScene().AddTemplate(std::make_unique<GameObject>("Crate"))),
          lid(Create("Lid", &crate)) {
        crateProbe = &crate.AddComponent<LifecycleProbe>();
        lidProbe = &lid.AddComponent<LifecycleProbe>();
        auto& crateRefs = crate.AddComponent<RefHolder>();
        crateRefs.object = &lid;
        crateRefs.probe = lidProbe;
        // One entry for each case the copy has to handle: the root itself, a child, an object
        // outside the tree, and null.
        crateRefs.objects = {&crate, &lid, &outside.gameObject(), nullptr};
        auto& lidRefs = lid.AddComponent<RefHolder>();
        lidRefs.object = &crate;
        lidRefs.probe = &outside;
        // "Outside" is live in the scene and has already logged its Awake and OnEnable. Clearing
        // here lets each test compare the log from its own first action.
        log.Clear();
    }

    LifecycleProbe& outside;
    GameObject& crate;
    GameObject& lid;
    // These point at the template's probes. A hook set on one of them with `On` is carried into
    // the copies, where it runs with the copy's probe as its argument.
    LifecycleProbe* crateProbe = nullptr;
    LifecycleProbe* lidProbe = nullptr;
};

TEST_F(InstantiateTest, TemplateIsNeverActiveAndNeverCalled) {
    EXPECT_FALSE(crate.activeInHierarchy());
    EXPECT_FALSE(lid.activeInHierarchy());
    // Switching the template's own flag on must still not wake it, neither at once nor during the
    // two frames that follow.
    crate.SetActive(true);
    Frames(2);
    EXPECT_EQ(log.Of("Crate"), Log{});
    EXPECT_EQ(log.Of("Lid"), Log{});
    // Templates are looked up by a call of their own; the ordinary `Find` must miss them.
    EXPECT_EQ(engine.activeScene().FindTemplate("Crate"), &crate);
    EXPECT_EQ(engine.activeScene().Find("Crate"), nullptr)
        << "a template is not part of the hierarchy";
}

TEST_F(InstantiateTest, CopyAwakesInsideTheCallAndStartsBeforeItsFirstUpdateNextFrame) {
    GameObject* copy = nullptr;
    Log duringCall;
    Probed("Spawner").On("Update", [&](LifecycleProbe&) {
        // Update runs again in the second frame below; without this guard a second copy would be
        // made and its entries would mix with the first one's.
        if (copy) return;
        // The log length before the call marks where the entries made by `Instantiate` begin, so
        // `duringCall` holds just what ran before it returned.
        const std::size_t before = log.entries().size();
        copy = &Instantiate(crate);
        duringCall.assign(log.entries().begin() + static_cast<std::ptrdiff_t>(before),
                          log.entries().end());
    });
    Frames(1);
    ASSERT_NE(copy, nullptr);
    // The waking goes parent first, and each object gets its Awake and OnEnable as a pair before
    // the next object is touched.
    EXPECT_EQ(duringCall,
              (Log{"Crate(Clone).Awake", "Crate(Clone).OnEnable", "Lid.Awake", "Lid.OnEnable"}));
    EXPECT_EQ(log.Only({"Start", "Update", "LateUpdate"}),
              (Log{"Outside.Start", "Spawner.Start", "Outside.Update", "Spawner.Update",
                   "Outside.LateUpdate", "Spawner.LateUpdate"}))
        << "the copy neither starts nor updates in the frame it was made";

    log.Clear();
    Frames(1);
    // Both copies start ahead of every Update of the frame, yet their own updates come after those
    // of the objects that were there before them.
    EXPECT_EQ(log.Only({"Start", "Update"}),
              (Log{"Crate(Clone).Start", "Lid.Start", "Outside.Update", "Spawner.Update",
                   "Crate(Clone).Update", "Lid.Update"}));
    EXPECT_EQ(crateProbe->isActiveAndEnabled(), false) << "the template is untouched";
}

TEST_F(InstantiateTest, ReferencesIntoTheTemplatePointIntoTheCopyAndOthersStay) {
    bool awakeSawCopiedLid = false;
    // The hook is set on the template's probe, which does not awake itself; it fires in the copy,
    // so `self` is the copied probe.
    crateProbe->On("Awake", [&](LifecycleProbe& self) {
        const Ref<GameObject>& target = self.GetComponent<RefHolder>()->object;
        // The parent tells the two lids apart: a reference still aimed at the template's lid would
        // have the template crate as its parent, not `self`'s object.
        awakeSawCopiedLid = target && target->parent() == &self.gameObject();
    });
    GameObject& copy = Instantiate(crate);
    ASSERT_EQ(copy.children().size(), 1u);
    GameObject& copiedLid = *copy.children()[0];
    ASSERT_NE(&copiedLid, &lid);

    const RefHolder& crateRefs = *copy.GetComponent<RefHolder>();
    EXPECT_EQ(crateRefs.object, &copiedLid);
    // The component reference has to land on the probe of the copied lid, since the one it was
    // copied from sits on the template's lid.
    EXPECT_EQ(crateRefs.probe, copiedLid.GetComponent<LifecycleProbe>());
    EXPECT_NE(crateRefs.probe, lidProbe);
    // The null entry keeps its slot, so the list stays at four and the indexes below match those
    // set in the fixture.
    ASSERT_EQ(crateRefs.objects.size(), 4u);
    EXPECT_EQ(crateRefs.objects[0], &copy);
    EXPECT_EQ(crateRefs.objects[1], &copiedLid);
    EXPECT_EQ(crateRefs.objects[2], &outside.gameObject());
    EXPECT_EQ(crateRefs.objects[3], nullptr);

    const RefHolder& lidRefs = *copiedLid.GetComponent<RefHolder>();
    // References are moved upwards in the tree too: the child's reference to its root now names
    // the copied root.
    EXPECT_EQ(lidRefs.object, &copy);
    EXPECT_EQ(lidRefs.probe, &outside);
    EXPECT_TRUE(awakeSawCopiedLid) << "references are moved before the copy awakes";

    EXPECT_EQ(crate.GetComponent<RefHolder>()->object, &lid) << "the template keeps its own";
    EXPECT_EQ(lid.GetComponent<RefHolder>()->object, &crate);
}

TEST_F(InstantiateTest, CopiesAreIndependentOfEachOtherAndOfTheTemplate) {
    GameObject& first = Instantiate(crate);
    GameObject& second = Instantiate(crate);
    EXPECT_NE(first.GetComponent<RefHolder>()->object, second.GetComponent<RefHolder>()->object);
    // Destruction is carried out at the end of a frame, so the checks below need the frame that
    // follows.
    Destroy(&first);
    Frames(1);
    EXPECT_TRUE(second.alive());
    EXPECT_TRUE(crate.alive());
    EXPECT_EQ(second.GetComponent<RefHolder>()->object, second.children()[0].get());
    // Both copies log under the same name, so a count of 2 would mean that the second had been
    // destroyed along with the first.
    EXPECT_EQ(log.Count("Crate(Clone).OnDestroy"), 1);
}

TEST_F(InstantiateTest, ACopyKeepsTheTagAndLayerOfEveryObjectInTheTree) {
    crate.SetTag("Enemy");
    crate.SetLayer(9);
    // The child gets a layer different from the root's 9, so a copy that spread the root's layer
    // over the tree would be caught.
    crate.children()[0]->SetLayer(2);
    GameObject& copy = Instantiate(crate);
    EXPECT_TRUE(copy.CompareTag("Enemy"));
    EXPECT_EQ(copy.layer(), 9);
    EXPECT_EQ(copy.children()[0]->layer(), 2);
}

TEST_F(InstantiateTest, DisabledComponentsAndInactiveChildrenStaySoInTheCopy) {
    crateProbe->SetEnabled(false);
    lid.SetActive(false);
    GameObject& copy = Instantiate(crate);
    Frames(1);
    // A disabled component on an active object still awakes, but gets no OnEnable, and the frame
    // brings no Start or Update.
    EXPECT_EQ(log.Of("Crate(Clone)"), Log{"Crate(Clone).Awake"});
    // The copied lid is inactive by its own flag, so its probe does not even awake.
    EXPECT_EQ(log.Of("Lid"), Log{});
    EXPECT_FALSE(copy.GetComponent<LifecycleProbe>()->enabled());
    EXPECT_FALSE(copy.children()[0]->activeSelf());
}

TEST_F(InstantiateTest, CopyGoesUnderTheGivenParentOrAtTheGivenPose) {
    GameObject& holder = Create("Holder");
    holder.transform().SetPosition({10, 0, 0});
    lid.transform().SetLocalPosition({0, 1, 0});
    GameObject& child = Instantiate(crate, &holder);
    EXPECT_EQ(child.parent(), &holder);
    EXPECT_EQ(child.path(), "Holder/Crate(Clone)");
    EXPECT_TRUE(child.activeInHierarchy());

    // Without a parent the copy becomes a root at the given position, and the lid keeps its local
    // offset of (0, 1, 0) from it.
    GameObject& placed = Instantiate(crate, Vector3{3, 4, 5}, Quaternion::identity);
    EXPECT_EQ(placed.parent(), nullptr);
    const Vector3 lidAt = placed.children()[0]->transform().position();
    // The lid ends at (3 + 0, 4 + 1, 5 + 0) = (3, 5, 5).
    EXPECT_DOUBLE_EQ(lidAt.x, 3);
    EXPECT_DOUBLE_EQ(lidAt.y, 5);
    EXPECT_DOUBLE_EQ(lidAt.z, 5);
}

TEST_F(InstantiateTest, CopyOfAnInactiveParentsChildStaysAsleepUntilTheParentWakes) {
    GameObject& shelf = Create("Shelf");
    shelf.SetActive(false);
    GameObject& copy = Instantiate(crate, &shelf);
    Frames(1);
    // An inactive ancestor holds back Awake itself, not just the updates, even though a frame has
    // passed.
    EXPECT_EQ(log.Of("Crate(Clone)"), Log{});
    shelf.SetActive(true);
    // Waking happens inside `SetActive`; no frame runs between the call and this check.
    EXPECT_EQ(log.Of("Crate(Clone)"), (Log{"Crate(Clone).Awake", "Crate(Clone).OnEnable"}));
    EXPECT_TRUE(copy.activeInHierarchy());
}

}  // namespace
}  // namespace hl
