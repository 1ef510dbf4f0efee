// The enable and hide helpers: activation at creation, and the two delayed calls by name, which
// wait in game time and are scheduled once per activation.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gameplay/EnableGame.h"
#include "gameplay/EnableObjectDelayed.h"
#include "gameplay/HideGameobject.h"
#include "mission/MissionFixture.h"

namespace hl::test {
namespace {

using EnableHelpersTest = MissionTest;

// Checks helpers that switch objects on or off, at once or after a delay. The objects that carry
// them start inactive, so a test can set the fields first and then choose the moment of
// activation, which is when a helper acts or schedules its call. Delays are checked from both
// sides, one frame before they end and one frame after. Pausing sets the time scale to zero, and
// the tests set it back to let the waiting calls run.
TEST_F(EnableHelpersTest, EnableGameActivatesItsObjectWithinItsOwnCreation) {
    GameObject& hidden = CreateInactive("Hidden");
    GameObject& holder = CreateInactive("Holder");
    holder.AddComponent<EnableGame>().gamePrefab = &hidden;
    EXPECT_FALSE(hidden.activeSelf()) << "not before the component is created";
    holder.SetActive(true);
    EXPECT_TRUE(hidden.activeSelf());
}

// The holder is active here, so the component starts as soon as it is added and warns without a
// frame having to run.
TEST_F(EnableHelpersTest, EnableGameWithoutAnObjectWarns) {
    Create("Holder").AddComponent<EnableGame>();
    EXPECT_EQ(Warnings(), 1);
}

class DelayedEnableTest : public MissionTest {
protected:
    // Leaves the holder inactive, so the delay begins only when the test activates it.
    EnableObjectDelayed& Helper(double delay, bool disable) {
        auto& helper = holder.AddComponent<EnableObjectDelayed>();
        helper.objectToEnable = &shown;
        helper.delay = delay;
        helper.isDisableObject = disable;
        helper.objectToDisable = &removed;
        return helper;
    }

    GameObject& holder = CreateInactive("Holder");
    GameObject& shown = CreateInactive("Shown");
    GameObject& removed = Create("Removed");
};

struct DelayedCase {
    const char* name;
    bool isDisableObject;
};

// GoogleTest finds this by the type's namespace and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const DelayedCase& c, std::ostream* os) {
    *os << c.name;
}

class DelayedEnable : public DelayedEnableTest,
                      public ::testing::WithParamInterface<DelayedCase> {};

TEST_P(DelayedEnable, SwitchesTheObjectsWhenTheDelayHasPassed) {
    Helper(1, GetParam().isDisableObject);
    holder.SetActive(true);
    RunFor(1 - kFrame);
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_TRUE(removed.activeSelf());
    RunFor(2 * kFrame);
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_EQ(removed.activeSelf(), !GetParam().isDisableObject);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayedEnable,
                         ::testing::Values(DelayedCase{"AlsoDisables", true},
                                           DelayedCase{"OnlyEnables", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With one object in both roles the end state gives away the order: on first and off second leaves
// it inactive, while the reverse would leave it active.
TEST_F(DelayedEnableTest, TheObjectToDisableIsSwitchedAfterTheObjectToEnable) {
    auto& helper = Helper(0.5, true);
    helper.objectToDisable = &shown;  // the same object: the later switch wins
    holder.SetActive(true);
    RunFor(1);
    EXPECT_FALSE(shown.activeSelf());
}

// The calls are due at 1 and 1.5 seconds, counted from the two activations at 0 and 0.5. Hiding
// the object between them lets the second call show itself, and proves that deactivating the
// holder did not cancel the first.
TEST_F(DelayedEnableTest, EachActivationWithinTheDelayAddsACallAndBothRun) {
    Helper(1, false);
    holder.SetActive(true);
    RunFor(0.5);
    holder.SetActive(false);
    holder.SetActive(true);
    RunFor(0.5 + kFrame);
    ASSERT_TRUE(shown.activeSelf()) << "the first call";
    shown.SetActive(false);
    RunFor(0.5);
    EXPECT_TRUE(shown.activeSelf()) << "the second call, half a second later";
}

TEST_F(DelayedEnableTest, NothingRunsWhilePaused) {
    Helper(0.5, true);
    holder.SetActive(true);
    Time::SetTimeScale(0);
    RunFor(5);
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_TRUE(removed.activeSelf());
    Time::SetTimeScale(1);
    RunFor(0.5 + kFrame);
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(removed.activeSelf());
}

TEST_F(DelayedEnableTest, MissingObjectsAreWarnedAboutAndSkipped) {
    auto& helper = holder.AddComponent<EnableObjectDelayed>();
    helper.isDisableObject = true;
    holder.SetActive(true);
    // One frame is enough because the delay keeps its default here. The two warnings are one for
    // each object that was not set.
    Frames(1);
    EXPECT_EQ(Warnings(), 2);
}

class HidePanelTest : public MissionTest {
protected:
    HideGameobject& Panel(int interval) {
        auto& hide = panel.AddComponent<HideGameobject>();
        hide.interval = interval;
        return hide;
    }
    GameObject& panel = CreateInactive("MessagePanel");
};

// The second showing starts a new wait of the full interval, so the panel can be used again and
// again.
TEST_F(HidePanelTest, HidesItsOwnObjectItsIntervalAfterBeingShown) {
    Panel(2);
    panel.SetActive(true);
    RunFor(2 - kFrame);
    EXPECT_TRUE(panel.activeSelf());
    RunFor(2 * kFrame);
    EXPECT_FALSE(panel.activeSelf());
    panel.SetActive(true);
    RunFor(2 + kFrame);
    EXPECT_FALSE(panel.activeSelf()) << "showing it again hides it again";
}

// Even with no delay the call is queued and not made on the spot, so code that shows the panel
// still finds it active right afterwards.
TEST_F(HidePanelTest, AnIntervalOfZeroHidesAtTheNextRunOfDelayedCallsNotWithinTheActivation) {
    Panel(0);
    panel.SetActive(true);
    EXPECT_TRUE(panel.activeSelf());
    Frames(1);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(HidePanelTest, WaitsWhilePaused) {
    Panel(1);
    panel.SetActive(true);
    Time::SetTimeScale(0);
    RunFor(3);
    EXPECT_TRUE(panel.activeSelf());
    Time::SetTimeScale(1);
    RunFor(1 + kFrame);
    EXPECT_FALSE(panel.activeSelf());
}

// The call is looked up by this string, so renaming the method without changing the name here and
// where it is scheduled would break the link.
TEST_F(HidePanelTest, TheDelayedCallIsBoundByName) {
    HideGameobject& hide = Panel(5);
    panel.SetActive(true);
    EXPECT_TRUE(hide.IsInvoking("HidePanel"));
}

}  // namespace
}  // namespace hl::test
