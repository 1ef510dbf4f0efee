// The hand pose: which hands are drawn to the point, the point followed as it moves, nothing
// without a point, and the arms handed back to the animation when the pose is switched off.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "story/IkScript.h"

namespace hl {
namespace {

// Steps an engine by fixed frames and reads the animator's hand weights and targets after each
// one. The fixture puts an Animator and an IkScript on the same player and gives the pose a point
// to reach for. Tests set the hand flags, run a frame so that the pose is applied, and then
// compare weights of 0 or 1 and the target position.
constexpr double kFrame = 1.0 / 64;

class IkScriptTest : public ::testing::Test {
protected:
    IkScriptTest() {
        Scene& scene = engine.ResetScene("Gameplay");
        AnimatorGraph graph;
        graph.name = "Body";
        AnimatorState idle;
        idle.name = "Idle";
        graph.states = {idle};
        GameObject& player = scene.CreateObject("Player");
        body = &player.AddComponent<Animator>();
        // The animator is given the copy held by the engine's assets, because the local graph ends
        // with the constructor.
        body->SetGraph(&engine.assets().AddAnimatorGraph(graph));
        point = &scene.CreateObject("PhonePoint").transform();
        point->SetPosition({0.3, 1.4, 0.2});
        pose = &player.AddComponent<IkScript>();
        pose->pos = point;
    }

    [[nodiscard]] double Weight(AvatarIKGoal hand) const { return body->GetIKPositionWeight(hand); }

    // The pointers below refer to objects in this engine's scene and are not owned here.
    Engine engine;
    Animator* body = nullptr;
    Transform* point = nullptr;
    IkScript* pose = nullptr;
};

struct HandCase {
    const char* name;
    bool pointSet, left, right;
};

class HandsTest : public IkScriptTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandsTest, OnlyTheFlaggedHandsGoToThePoint) {
    const HandCase& c = GetParam();
    pose->isLeftHand = c.left;
    pose->isRightHand = c.right;
    // Set in every case while the expected weights ignore it, so the elbow flag must not draw a
    // hand or a foot.
    pose->isLeftElbow = true;
    // The constructor has already set a point, so the case without one has to clear it.
    if (!c.pointSet) pose->pos = nullptr;
    engine.Frame(kFrame);
    const bool left = c.pointSet && c.left;
    const bool right = c.pointSet && c.right;
    EXPECT_EQ(Weight(AvatarIKGoal::LeftHand), left ? 1 : 0);
    EXPECT_EQ(Weight(AvatarIKGoal::RightHand), right ? 1 : 0);
    // A target position is compared only for a hand that is drawn; otherwise the weight of 0 is
    // the whole expectation.
    if (left) {
        EXPECT_EQ(body->GetIKPosition(AvatarIKGoal::LeftHand), point->position());
    }
    if (right) {
        EXPECT_EQ(body->GetIKPosition(AvatarIKGoal::RightHand), point->position());
    }
    EXPECT_EQ(Weight(AvatarIKGoal::LeftFoot), 0);
    EXPECT_EQ(Weight(AvatarIKGoal::RightFoot), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandsTest,
                         ::testing::Values(HandCase{"NoPoint", false, true, true},
                                           HandCase{"Left", true, true, false},
                                           HandCase{"Right", true, false, true},
                                           HandCase{"BothToTheSamePoint", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IkScriptTest, TheHandFollowsThePointAndIsLetGoWhenThePoseIsSwitchedOff) {
    pose->isRightHand = true;
    engine.Frame(kFrame);
    // Moved between frames without touching the pose, so the position has to be read again and not
    // kept from the first frame.
    point->SetPosition({-0.2, 1.5, 0.4});
    engine.Frame(kFrame);
    EXPECT_EQ(body->GetIKPosition(AvatarIKGoal::RightHand), (Vector3{-0.2, 1.5, 0.4}));

    // The hand flag stays true from here on, so the weight going to 0 and back to 1 comes from the
    // enabled state alone.
    pose->SetEnabled(false);
    engine.Frame(kFrame);
    EXPECT_EQ(Weight(AvatarIKGoal::RightHand), 0);
    pose->SetEnabled(true);
    engine.Frame(kFrame);
    EXPECT_EQ(Weight(AvatarIKGoal::RightHand), 1);
}

}  // namespace
}  // namespace hl
