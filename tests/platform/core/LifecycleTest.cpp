// The order and conditions of the lifecycle callbacks: Awake, OnEnable, Start, the update
// callbacks, OnDisable and OnDestroy, under activation, enabling and destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

using Log = std::vector<std::string>;

// Takes the part after the last dot, so "Gate.OnEnable" gives "OnEnable". With no dot, `rfind`
// returns npos, adding 1 wraps to 0, and the whole entry comes back. The result is a view into the
// entry and must not outlive it.
std::string_view CallbackOf(std::string_view entry) {
    return entry.substr(entry.rfind('.') + 1);
}

// Every `earlier` callback in the log comes before the first `later` one, and both occur.
::testing::AssertionResult AllBefore(const ProbeLog& log, std::string_view earlier,
                                     std::string_view later) {
    const Log& e = log.entries();
    // `npos` stands for "not seen yet" in both positions, as index 0 is a valid place in the log.
    std::size_t lastEarlier = ProbeLog::npos, firstLater = ProbeLog::npos;
    for (std::size_t i = 0; i < e.size(); ++i) {
        // Overwritten at each match, so it ends at the last one, while the next line keeps the
        // first. For A.Awake, B.Awake, A.Start the two are 1 and 2, which passes.
        if (CallbackOf(e[i]) == earlier) lastEarlier = i;
        if (CallbackOf(e[i]) == later && firstLater == ProbeLog::npos) firstLater = i;
    }
    // A callback that did not occur is a failure; otherwise an empty log would satisfy any order.
    if (lastEarlier == ProbeLog::npos || firstLater == ProbeLog::npos)
        return ::testing::AssertionFailure() << earlier << " or " << later << " missing";
    if (lastEarlier > firstLater)
        return ::testing::AssertionFailure()
               << e[lastEarlier] << " at " << lastEarlier << " comes after " << e[firstLater]
               << " at " << firstLater;
    return ::testing::AssertionSuccess();
}

using LifecycleTest = EngineTest;

TEST_F(LifecycleTest,
       ObjectsActivatedTogetherAllAwakeAndEnableBeforeAnyStartAndStartBeforeAnyUpdate) {
    GameObject& level = Create("Level");
    // The root is switched off before any probe is added, as a probe added to an active object
    // awakes at once.
    level.SetActive(false);
    for (const char* name : {"A", "B"}) Probed(name, &level);
    // C sits one level deeper than A and B, so the rule is checked across depths and not just
    // among siblings.
    Probed("C", level.FindChild("B"));
    level.AddComponent<LifecycleProbe>();
    ASSERT_TRUE(log.entries().empty()) << "nothing under an inactive root may awake";

    level.SetActive(true);
    // Awake and OnEnable have already run inside `SetActive`; the filter leaves them out and looks
    // for anything that ran too early.
    EXPECT_EQ(log.Only({"Start", "Update"}), Log{}) << "Start waits for the frame";
    Frames(1);

    EXPECT_TRUE(AllBefore(log, "Awake", "Start"));
    EXPECT_TRUE(AllBefore(log, "OnEnable", "Start"));
    // `AllBefore` fails on a missing callback, so this also relies on the default frame being long
    // enough for a fixed step.
    EXPECT_TRUE(AllBefore(log, "Start", "FixedUpdate"));
    EXPECT_TRUE(AllBefore(log, "Start", "Update"));
    for (const char* name : {"Level", "A", "B", "C"}) {
        const std::string n = name;
        // The objects wake one after another, so the Awake and OnEnable entries of different
        // objects may interleave; the order is checked within each object.
        EXPECT_EQ(log.Of(n).front(), n + ".Awake");
        EXPECT_LT(log.IndexOf(n + ".Awake"), log.IndexOf(n + ".OnEnable"));
        EXPECT_EQ(log.Count(n + ".Start"), 1);
        EXPECT_EQ(log.Count(n + ".Update"), 1);
    }
}

TEST_F(LifecycleTest, FixedUpdatesThenAllUpdatesThenAllLateUpdates) {
    Probed("A");
    Probed("B");
    // A first frame gets the Start calls out of the way, so the log compared below holds nothing
    // but update callbacks.
    Frames(1, 0.02);
    log.Clear();
    // A frame of 0.04 s holds two fixed steps of 0.02 s. Each step goes through all objects before
    // the next begins, giving A, B, A, B and not A, A, B, B.
    Frames(1, 0.04);
    EXPECT_EQ(log.entries(),
              (Log{"A.FixedUpdate", "B.FixedUpdate", "A.FixedUpdate", "B.FixedUpdate", "A.Update",
                   "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenActivatedAndStartsBeforeItsFirstUpdate) {
    GameObject& gate = Create("Gate");
    // Set before the probe and the child are added, so neither has awoken when the frames below
    // run.
    gate.SetActive(false);
    gate.AddComponent<LifecycleProbe>();
    Probed("Inner", &gate);
    Frames(2);
    ASSERT_EQ(log.Of("Gate"), Log{});
    ASSERT_EQ(log.Of("Inner"), Log{});

    int frame = 0;
    Probed("Opener").On("Update", [&](LifecycleProbe&) {
        // Activation falls in the opener's second update, so the first frame can pass with the
        // opener running and the gate still asleep.
        if (++frame == 2) gate.SetActive(true);
    });
    Frames(1);
    log.Clear();
    Frames(1);  // the opener's second update activates the gate
    // The gate woke in the middle of the update phase: it gets Awake and OnEnable at once, but no
    // Start, Update or LateUpdate in that frame.
    EXPECT_EQ(log.Of("Gate"), (Log{"Gate.Awake", "Gate.OnEnable"}));
    EXPECT_EQ(log.Of("Inner"), (Log{"Inner.Awake", "Inner.OnEnable"}));

    log.Clear();
    Frames(1);
    // Start runs before any Update of the frame, even the opener's. The gate and its child update
    // after the opener because they went live later.
    EXPECT_EQ(log.Only({"Start", "Update"}),
              (Log{"Gate.Start", "Inner.Start", "Opener.Update", "Gate.Update", "Inner.Update"}));
}

TEST_F(LifecycleTest, ObjectDeactivatedBeforeItsFirstFrameStartsOnlyOnceActiveAgain) {
    LifecycleProbe& probe = Probed("Blink");
    // The probe awoke when it was created, but no frame has run, so its Start is still owed when
    // it is switched off.
    probe.gameObject().SetActive(false);
    Frames(2);
    EXPECT_EQ(log.entries(), (Log{"Blink.Awake", "Blink.OnEnable", "Blink.OnDisable"}));

    log.Clear();
    probe.gameObject().SetActive(true);
    Frames(1);
    // Start comes now for the first time, while Awake, already spent at creation, is not repeated.
    EXPECT_EQ(log.Only({"Awake", "OnEnable", "Start", "Update"}),
              (Log{"Blink.OnEnable", "Blink.Start", "Blink.Update"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotStartedOrUpdatedUntilEnabled) {
    GameObject& object = Create("Idle");
    // The object is kept inactive while it is built, so the probe is already disabled when it
    // first awakes; added to an active object it would have logged an OnEnable.
    object.SetActive(false);
    auto& probe = object.AddComponent<LifecycleProbe>();
    probe.SetEnabled(false);
    object.SetActive(true);
    Frames(3, 0.02);
    EXPECT_EQ(log.entries(), Log{"Idle.Awake"});
    EXPECT_FALSE(probe.isActiveAndEnabled());

    probe.SetEnabled(true);
    // Enabling on an active object calls OnEnable straight away, before the next frame.
    EXPECT_EQ(log.entries(), (Log{"Idle.Awake", "Idle.OnEnable"}));
    log.Clear();
    Frames(1, 0.02);
    // The owed Start comes first, ahead of the fixed step, in the first frame after enabling.
    EXPECT_EQ(log.entries(),
              (Log{"Idle.Start", "Idle.FixedUpdate", "Idle.Update", "Idle.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateAwakesAtOnceAndStartsNextFrameBeforeItsUpdate) {
    GameObject& host = Create("Host");
    bool added = false;
    Probed("Spawner").On("Update", [&](LifecycleProbe&) {
        // Without the flag each frame would add another probe to the host, and the second frame's
        // log would hold a second waking.
        if (added) return;
        added = true;
        host.AddComponent<LifecycleProbe>();
    });
    Frames(1, 0.02);
    // Awake and OnEnable ran inside `AddComponent`; Start and the updates are missing because the
    // frame's Start phase was already over.
    EXPECT_EQ(log.Of("Host"), (Log{"Host.Awake", "Host.OnEnable"}));
    EXPECT_LT(log.IndexOf("Spawner.Update"), log.IndexOf("Host.Awake"));

    log.Clear();
    Frames(1, 0.02);
    EXPECT_EQ(log.Of("Host"),
              (Log{"Host.Start", "Host.FixedUpdate", "Host.Update", "Host.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectDeactivatedDuringAnotherUpdateIsSkippedForTheRestOfTheFrame) {
    LifecycleProbe& switcher = Probed("Switcher");
    // Created second, so it comes after the switcher in the update list.
    LifecycleProbe& victim = Probed("Victim");
    bool done = false;
    switcher.On("Update", [&](LifecycleProbe&) {
        if (!done) victim.gameObject().SetActive(false);
        done = true;
    });
    Frames(1);
    // Start calls come before the updates, so the victim's ran before the switcher turned it off.
    EXPECT_EQ(log.Count("Victim.Start"), 1) << "it was live when the frame began";
    // The probe logs its own entry before it runs the hook, hence Switcher.Update ahead of
    // Victim.OnDisable. The victim then gets neither Update nor LateUpdate, although it was due
    // for both.
    EXPECT_EQ(log.Only({"Update", "LateUpdate", "OnDisable"}),
              (Log{"Switcher.Update", "Victim.OnDisable", "Switcher.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDisablesWithoutSecondAwakeOrStartOnReactivation) {
    LifecycleProbe& probe = Probed("Lamp");
    Frames(2);
    log.Clear();
    probe.gameObject().SetActive(false);
    EXPECT_EQ(log.entries(), Log{"Lamp.OnDisable"});
    EXPECT_FALSE(probe.isActiveAndEnabled());
    // `enabled()` is the component's own flag and survives deactivation; `isActiveAndEnabled()`
    // also takes the object's state into account.
    EXPECT_TRUE(probe.enabled());
    Frames(2);
    EXPECT_EQ(log.entries(), Log{"Lamp.OnDisable"});

    probe.gameObject().SetActive(true);
    Frames(1);
    // Start belongs to the component's whole life, not to each activation: it ran in the first
    // frames and is not repeated.
    EXPECT_EQ(log.Only({"Awake", "OnEnable", "Start", "Update"}),
              (Log{"Lamp.OnEnable", "Lamp.Update"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsSubtreeButKeepsTheChildrensOwnFlags) {
    GameObject& parent = Create("Parent");
    LifecycleProbe& child = Probed("Child", &parent);
    LifecycleProbe& grandchild = Probed("Grandchild", &child.gameObject());
    LifecycleProbe& sleeper = Probed("Sleeper", &parent);
    // Switched off by its own flag before the parent is, which makes it the one child that must
    // not come back with the parent.
    sleeper.gameObject().SetActive(false);
    Frames(1);
    log.Clear();

    parent.SetActive(false);
    // Disabling runs from parent to child. The sleeper is absent since it was not live, and the
    // parent has no probe to log.
    EXPECT_EQ(log.entries(), (Log{"Child.OnDisable", "Grandchild.OnDisable"}));
    // `activeSelf` is the object's own flag and stays on; `activeInHierarchy` also needs every
    // ancestor to be on.
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_FALSE(grandchild.gameObject().activeInHierarchy());
    Frames(2);
    EXPECT_EQ(log.Only({"Update"}), Log{});

    log.Clear();
    parent.SetActive(true);
    EXPECT_EQ(log.entries(), (Log{"Child.OnEnable", "Grandchild.OnEnable"}));
    EXPECT_FALSE(sleeper.gameObject().activeInHierarchy()) << "its own flag is still off";
    Frames(1);
    EXPECT_EQ(log.Only({"Update"}), (Log{"Child.Update", "Grandchild.Update"}));
}

// One way for an object to end. With `everActive` false the object is not activated later either,
// so `activeAtEnd` is false in those rows as well.
struct DestroyCase {
    const char* name;
    bool everActive;   // the object was active at some point (so its components awoke)
    bool activeAtEnd;  // active when destroyed
    bool componentEnabled;
    // Holds just the callbacks that the test filters for; the update callbacks of the last frame
    // are left out of the comparison.
    Log expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. It prints the case by name instead of as raw bytes.
void PrintTo(const DestroyCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyCallbacks : public EngineTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyCallbacks, OnDisableOnlyWhenLiveAndOnDestroyOnlyWhenAwoken) {
    const DestroyCase& c = GetParam();
    GameObject& object = Create("X");
    // Has to come before the probe is added, since adding it to an active object would awake it.
    if (!c.everActive) object.SetActive(false);
    auto& probe = object.AddComponent<LifecycleProbe>();
    // On an active object the probe has already awoken and been enabled by now, so its OnDisable
    // falls here, before the log is cleared.
    if (!c.componentEnabled) probe.SetEnabled(false);
    if (c.everActive && !c.activeAtEnd) object.SetActive(false);
    // A full frame uses up the Start of a live probe, so a Start seen after the destruction would
    // be an error.
    Frames(1);
    log.Clear();

    Destroy(&object);
    EXPECT_TRUE(log.entries().empty()) << "destruction waits for the end of the frame";
    Frames(1);
    // The waking callbacks are in the filter too, so a dormant object that was woken just to be
    // destroyed would fail the case.
    EXPECT_EQ(log.Only({"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy"}), c.expected);
    // In the other cases the probe is not updated or is not disabled by the destruction, so there
    // would be no pair of entries to compare.
    if (c.activeAtEnd && c.componentEnabled) {
        EXPECT_LT(log.IndexOf("X.LateUpdate"), log.IndexOf("X.OnDisable"))
            << "the frame's updates come first";
    }
}

// OnDestroy follows Awake: the three objects that were once active get it, the two others do not.
// OnDisable needs a component that is live at the moment of destruction, which leaves the first
// row alone; the disabled and deactivated rows had theirs earlier.
INSTANTIATE_TEST_SUITE_P(Cases, DestroyCallbacks,
                         ::testing::Values(
                             DestroyCase{
                                 "LiveComponent", true, true, true, {"X.OnDisable", "X.OnDestroy"}},
                             DestroyCase{"DisabledComponent", true, true, false, {"X.OnDestroy"}},
                             DestroyCase{"DeactivatedObject", true, false, true, {"X.OnDestroy"}},
                             DestroyCase{"NeverActiveObject", false, false, true, {}},
                             DestroyCase{"NeverActiveDisabled", false, false, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Types that override only some callbacks, to check which per-callback lists a type joins.
class NoUpdates : public Component {
    HL_COMPONENT(NoUpdates)
    void Awake() override {}
    // Awake and Start are overridden here on purpose: the expected mask is still 0, as it covers
    // the update callbacks alone.
    void Start() override {}
};
class OnlyLate : public Component {
    HL_COMPONENT(OnlyLate)
    void LateUpdate() override {}
};
// Overrides nothing itself, so a mask built from the type's own overrides alone would come out as
// 0 instead of the base's three bits.
class InheritsProbe : public LifecycleProbe {
    HL_COMPONENT(InheritsProbe)
};
HL_REFLECT(NoUpdates, Component) {}
HL_REFLECT(OnlyLate, Component) {}
HL_REFLECT(InheritsProbe, LifecycleProbe) {}

struct MaskCase {
    const char* name;
    // A function pointer, so the type information is fetched when the test runs and not while the
    // table of cases is being built.
    const TypeInfo& (*type)();
    std::uint32_t expected;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.name;
}

class CallbackMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(CallbackMask, ListsOnlyTheCallbacksTheTypeOverrides) {
    // Equality, not a bit test: a surplus bit fails just as a missing one does.
    EXPECT_EQ(GetParam().type().callbacks, GetParam().expected);
}

// The three bits are combined with OR; a type that overrides all three callbacks must show exactly
// this value.
constexpr std::uint32_t kAllUpdates = kCallbackUpdate | kCallbackLateUpdate | kCallbackFixedUpdate;

INSTANTIATE_TEST_SUITE_P(
    Types, CallbackMask,
    ::testing::Values(MaskCase{"Transform", &Transform::StaticType, 0},
                      MaskCase{"NoUpdates", &NoUpdates::StaticType, 0},
                      MaskCase{"OnlyLate", &OnlyLate::StaticType, kCallbackLateUpdate},
                      MaskCase{"Probe", &LifecycleProbe::StaticType, kAllUpdates},
                      MaskCase{"Inherited", &InheritsProbe::StaticType, kAllUpdates}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, InheritedOverridesAreCalled) {
    Create("Heir").AddComponent<InheritsProbe>();
    Frames(1, 0.02);
    // Complements the mask check: the inherited callbacks are really delivered, once each, and
    // under the name of the object that holds the component.
    EXPECT_EQ(log.entries(), (Log{"Heir.Awake", "Heir.OnEnable", "Heir.Start", "Heir.FixedUpdate",
                                  "Heir.Update", "Heir.LateUpdate"}));
}

}  // namespace
}  // namespace hl
