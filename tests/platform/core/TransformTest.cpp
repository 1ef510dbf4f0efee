// What views read of a transform: its world matrix as its own and its ancestors' poses make it,
// and its pose version, renewed by every change of the pose (and by nothing else) and copied to
// the watches on it.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

using TransformTest = EngineTest;

// Checks two things read from a transform: the world matrix, recomputed through a chain of
// parents, and the version number that tells a reader whether the pose has changed. The first test
// moves, scales and reparents ancestors and reads the translation column after each step. The
// second runs a table of changes on one child and its parent, comparing the version before and
// after each, and then ends the watch.
TEST_F(TransformTest, TheWorldMatrixFollowsEveryAncestorsMove) {
    GameObject& root = Create("Root");
    GameObject& arm = Create("Arm", &root);
    GameObject& hand = Create("Hand", &arm);
    GameObject& other = Create("Other");
    hand.transform().SetLocalPosition({0, 0, 1});
    EXPECT_DOUBLE_EQ(hand.transform().localToWorldMatrix().at(2, 3), 1);
    root.transform().SetPosition({0, 0, 10});
    EXPECT_DOUBLE_EQ(hand.transform().localToWorldMatrix().at(2, 3), 11) << "the root moved";
    arm.transform().SetLocalScale({2, 2, 2});
    // The arm's scale stretches the hand's local offset but not the root's position: 10 + 2 * 1 =
    // 12.
    EXPECT_DOUBLE_EQ(hand.transform().localToWorldMatrix().at(2, 3), 12) << "the arm scaled";
    other.transform().SetPosition({5, 0, 0});
    // With false the hand keeps its local pose, so its offset (0, 0, 1) now counts from the new
    // parent at (5, 0, 0).
    hand.SetParent(&other, false);
    const Matrix4x4 m = hand.transform().localToWorldMatrix();
    EXPECT_DOUBLE_EQ(m.at(0, 3), 5) << "a new parent";
    EXPECT_DOUBLE_EQ(m.at(2, 3), 1);
}

TEST_F(TransformTest, APoseSetToItselfKeepsItsVersionAndWatchesFollowEveryOtherChange) {
    GameObject& root = Create("Root");
    GameObject& child = Create("Child", &root);
    Transform& t = child.transform();
    Transform::PoseWatch watch;
    t.Watch(watch);
    EXPECT_EQ(watch.version(), t.poseVersion()) << "taken at once";
    std::uint64_t version = t.poseVersion();
    // The rows run in order on the same two transforms, each starting from the pose the row before
    // left. A "same" row holds only because an earlier one set that value, so reordering them
    // changes the expected results.
    const struct {
        const char* what;
        void (*change)(Transform& own, Transform& parent);
        bool renews;
    } cases[] = {
        {"its own position",
         [](Transform& o, Transform&) {
             o.SetLocalPosition({1, 2, 3});
         },
         true},
        {"the same position",
         [](Transform& o, Transform&) {
             o.SetLocalPosition({1, 2, 3});
         },
         false},
        {"the same world position", [](Transform& o, Transform&) { o.SetPosition(o.position()); },
         false},
        {"the same rotation",
         [](Transform& o, Transform&) { o.SetLocalRotation(Quaternion::identity); }, false},
        {"a turn",
         [](Transform& o, Transform&) {
             o.Rotate({0, 90, 0});
         },
         true},
        {"its scale",
         [](Transform& o, Transform&) {
             o.SetLocalScale({2, 2, 2});
         },
         true},
        {"the parent's move",
         [](Transform&, Transform& p) {
             // The child's local pose stays as it was, yet its version must change because its
             // world pose did.
             p.SetPosition({0, 5, 0});
         },
         true},
        {"the parent's same place",
         [](Transform&, Transform& p) {
             p.SetPosition({0, 5, 0});
         },
         false},
    };
    for (const auto& c : cases) {
        c.change(t, root.transform());
        EXPECT_EQ(t.poseVersion() != version, c.renews) << c.what;
        EXPECT_EQ(watch.version(), t.poseVersion()) << c.what;
        // Makes this row's result the baseline for the next one; after the last row it is also the
        // version the stopped watch must keep.
        version = t.poseVersion();
    }
    Transform::PoseWatch copy = watch;
    EXPECT_EQ(copy.version(), 0u) << "a copy watches nothing";
    t.StopWatching(watch);
    t.SetLocalPosition({9, 9, 9});
    EXPECT_EQ(watch.version(), version) << "no longer watching";
    EXPECT_NE(t.poseVersion(), version);
}

}  // namespace
}  // namespace hl
