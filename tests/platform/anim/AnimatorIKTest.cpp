// The inverse-kinematics pass: once per animation update for each live component of an object
// whose animator plays, never for a switched-off animator, and the goals it sets read back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/math/MathPrinters.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Counts its IK passes and reaches for a point with the left hand in each.
class HandReach final : public Component {
    HL_COMPONENT(HandReach)
    void OnAnimatorIK(int layerIndex) override {
        // The passes are counted and the layer noted before any goal is set, so the tests can tell
        // how often and for which layer the call came.
        ++passes;
        layers.push_back(layerIndex);
        auto* animator = GetComponent<Animator>();
        // The position goal and the rotation goal use different limbs, so a mix-up between limbs
        // or between the two kinds of weight would show when they are read back.
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, weight);
        animator->SetIKPosition(AvatarIKGoal::LeftHand, {1, 2, 3});
        animator->SetIKRotationWeight(AvatarIKGoal::RightFoot, 0.5);
        animator->SetIKRotation(AvatarIKGoal::RightFoot, Quaternion::Euler(0, 90, 0));
    }
    int passes = 0;
    std::vector<int> layers;
    // Tests change this between frames to send weights outside the range through a real pass.
    double weight = 1;
};
HL_REFLECT(HandReach, Component) {}

class AnimatorIKTest : public EngineTest {
protected:
    AnimatorIKTest() {
        AnimationClip clip;
        clip.name = "IdleClip";
        clip.length = 1;
        // The clip loops, so the animator keeps playing however many frames a test runs.
        clip.loop = true;
        engine.assets().AddAnimationClip(clip);
        AnimatorGraph graph;
        graph.name = "Idle";
        graph.states = {{"Idle", "IdleClip", 1, {}}};
        hero = &Create("Hero");
        reach = &hero->AddComponent<HandReach>();
        animator = &hero->AddComponent<Animator>();
        animator->SetGraph(&engine.assets().AddAnimatorGraph(graph));
    }

    GameObject* hero = nullptr;
    HandReach* reach = nullptr;
    Animator* animator = nullptr;
};

// The pass count goes 3, 3, 3, 4: three frames with everything on, two with the component off, two
// with the animator off, and one after both are on again. Either switch alone must be enough to
// stop the calls.
TEST_F(AnimatorIKTest, EachPlayingUpdateCallsTheObjectsLiveComponentsOnce) {
    Frames(3);
    EXPECT_EQ(reach->passes, 3);
    EXPECT_EQ(reach->layers, (std::vector<int>{0, 0, 0}));

    reach->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(reach->passes, 3);
    reach->SetEnabled(true);

    animator->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(reach->passes, 3);
    animator->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(reach->passes, 4);
}

TEST_F(AnimatorIKTest, GoalsReadBackWhatTheLastPassSet) {
    // Before the first pass the weight is still 0, so the 1 read after the next frame must come
    // from the component.
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
    Frames(1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), (Vector3{1, 2, 3}));
    EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightFoot), 0.5);
    EXPECT_EQ(animator->GetIKRotation(AvatarIKGoal::RightFoot), Quaternion::Euler(0, 90, 0));
    // The right hand is never given a goal and must stay at 0 while the left hand holds 1.
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);

    reach->weight = 7;  // weights are clamped into 0…1
    Frames(1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1);
    reach->weight = -2;
    Frames(1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0);
}

TEST_F(AnimatorIKTest, AGoalOutsideTheEnumIsIgnored) {
    // The value 9 names no goal. Setting it must store nothing, and reading it gives a weight of 0
    // and the zero vector instead of reaching past the stored goals.
    const auto bogus = static_cast<AvatarIKGoal>(9);
    animator->SetIKPositionWeight(bogus, 1);
    animator->SetIKPosition(bogus, {1, 1, 1});
    EXPECT_EQ(animator->GetIKPositionWeight(bogus), 0);
    EXPECT_EQ(animator->GetIKPosition(bogus), Vector3::zero);
}

}  // namespace
}  // namespace hl
