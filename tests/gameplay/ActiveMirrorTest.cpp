// The mirror: a vehicle layer's copy of an on-foot button follows the button's own flag while the
// on-foot layer is hidden, at once when the layer comes up, and not at all while it is down.
#include <gtest/gtest.h>

#include "gameplay/ActiveMirror.h"
#include "mission/MissionFixture.h"

namespace hl::test {
namespace {

class ActiveMirrorTest : public MissionTest {
protected:
    ActiveMirrorTest() {
        foot.SetActive(false);
        answer.SetActive(false);
        copy.SetActive(false);
        mirror.source = &answer;
        mirror.target = &copy;
    }
    [[nodiscard]] int CopyChanges() const {
        int n = 0;
        for (const TraceEvent* e : Events("active"))
            if (e->data["path"] == "Car/Answer") ++n;
        return n;
    }

    GameObject& foot = Create("Foot");
    GameObject& answer = Create("Answer", &foot);
    GameObject& car = Create("Car");
    GameObject& copy = Create("Answer", &car);
    ActiveMirror& mirror = car.AddComponent<ActiveMirror>();
};

TEST_F(ActiveMirrorTest, TheCopyFollowsTheButtonsOwnFlagWhileItsLayerIsHidden) {
    Frames(2);
    EXPECT_FALSE(copy.activeSelf());
    const int before = CopyChanges();
    answer.SetActive(true);  // rung while driving: up in a hidden layer
    ASSERT_FALSE(answer.activeInHierarchy());
    Frames(1);
    EXPECT_TRUE(copy.activeInHierarchy());
    Frames(3);
    answer.SetActive(false);  // answered through the copy's bindings, or hidden by its timer
    Frames(1);
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(CopyChanges() - before, 2) << "one change per change of the button, none in between";
}

TEST_F(ActiveMirrorTest, ALayerThatComesUpShowsTheCopyAtOnceAndAHiddenOneLeavesItBe) {
    car.SetActive(false);
    answer.SetActive(true);
    Frames(2);
    EXPECT_FALSE(copy.activeSelf()) << "the layer is down: the mirror does not run";
    car.SetActive(true);  // the player gets in
    EXPECT_TRUE(copy.activeInHierarchy()) << "before the layer's first frame";
    answer.SetActive(false);
    car.SetActive(false);
    car.SetActive(true);
    EXPECT_FALSE(copy.activeSelf());
}

// A call that ends while driving shows the on-foot layer again; the car layer keeps it down for
// as long as it is up itself, and lets the getting out show it.
TEST_F(ActiveMirrorTest, AnInverseMirrorKeepsTheOnFootLayerDownWhileTheVehicleLayerIsUp) {
    ActiveMirror& guard = car.AddComponent<ActiveMirror>();
    guard.source = &car;
    guard.target = &foot;
    guard.inverse = true;
    foot.SetActive(true);
    Frames(1);
    EXPECT_FALSE(foot.activeSelf());
    foot.SetActive(true);  // the hang-up brings back the touch controls
    Frames(1);
    EXPECT_FALSE(foot.activeSelf());
    car.SetActive(false);  // getting out
    foot.SetActive(true);
    Frames(2);
    EXPECT_TRUE(foot.activeSelf());
}

TEST_F(ActiveMirrorTest, WithoutASourceItWarnsOnceAndLeavesTheTargetAlone) {
    mirror.source = nullptr;
    copy.SetActive(true);
    Frames(4);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_EQ(Warnings(), 1);
}

}  // namespace
}  // namespace hl::test
