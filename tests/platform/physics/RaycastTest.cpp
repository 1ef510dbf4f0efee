// Rays and overlap queries: the nearest hit, layer masks, trigger volumes left out unless asked
// for, every hit in order, a ray past a character's own colliders, and colliders made this frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTest.h"
#include "platform/physics/PhysicsWorld.h"

namespace hl {
namespace {

// Casts rays and overlap spheres at a short row of colliders and checks which objects come back,
// how far off and in what order. The constructor lays out the row before each test; a test may add
// objects of its own, and then queries either at once or after a physics step. Expected distances
// come from the geometry: a ray along the row starts at x = -10, so a unit box centred at 0 is met
// on its near face, x = -0.5, after 9.5.
class RaycastTest : public PhysicsTest {
protected:
    // Along the x axis, half a metre above the floor: a trigger, a wall on layer 8 and a crate.
    RaycastTest() {
        GameObject& floor = Floor();
        (void)floor;
        GameObject& trigger = At("Trigger", {-5, 0.5, 0});
        Box(trigger, {1, 1, 1}, /*trigger=*/true);
        GameObject& wall = At("Wall", {0, 0.5, 0});
        // The rest of the row stays on layer 0, so a mask can drop the wall by itself.
        wall.SetLayer(8);
        Box(wall, {1, 1, 1});
        GameObject& crate = At("Crate", {5, 0.5, 0});
        Box(crate, {1, 1, 1});
        // The one body in the row, which lets a test tell hits with a rigidbody from hits without.
        // With gravity off it keeps its place while steps run.
        Body(crate, false, /*gravity=*/false);
    }

    static constexpr Vector3 kOrigin{-10, 0.5, 0};
};

TEST_F(RaycastTest, FindsTheNearestColliderTheMaskAndTriggerSettingLetThrough) {
    struct Case {
        const char* what;
        double maxDistance;
        int mask;
        QueryTriggerInteraction triggers;
        const char* hitName;  // null: no hit
        double distance;
    };
    // A mask holds one bit per layer, so ~(1 << 8) lets through everything but the wall. The near
    // faces lie at 4.5 (trigger), 9.5 (wall) and 14.5 (crate); a reach of 9 therefore ends half a
    // metre short of the wall, and the trigger it crosses is ignored.
    const Case cases[] = {
        {"every layer", Physics::kInfinity, Physics::kAllLayers, QueryTriggerInteraction::Ignore,
         "Wall", 9.5},
        {"without layer 8", Physics::kInfinity, ~(1 << 8), QueryTriggerInteraction::Ignore, "Crate",
         14.5},
        {"triggers asked for", Physics::kInfinity, Physics::kAllLayers,
         QueryTriggerInteraction::Collide, "Trigger", 4.5},
        {"only layer 3", Physics::kInfinity, 1 << 3, QueryTriggerInteraction::Ignore, nullptr, 0},
        {"too short", 9, Physics::kAllLayers, QueryTriggerInteraction::Ignore, nullptr, 0},
    };
    Steps(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come back in metres.
        // Measured in lengths of the direction, the wall would be at 4.75 instead of 9.5.
        const bool found =
            Physics::Raycast(kOrigin, {2, 0, 0}, c.maxDistance, c.mask, &hit, c.triggers);
        ASSERT_EQ(found, c.hitName != nullptr);
        if (!found) continue;
        ASSERT_NE(hit.collider.get(), nullptr);
        EXPECT_EQ(hit.collider->gameObject().name(), c.hitName);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        EXPECT_NEAR(hit.point.x, kOrigin.x + c.distance, 1e-3);
        EXPECT_NEAR(hit.normal.x, -1, 1e-3);
        EXPECT_EQ(hit.rigidbody.get() != nullptr, std::string(c.hitName) == "Crate");
    }
}

TEST_F(RaycastTest, AllHitsComeNearestFirst) {
    const std::vector<RaycastHit> hits =
        Physics::RaycastAll(kOrigin, {1, 0, 0}, Physics::kInfinity, Physics::kAllLayers,
                            QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) names.push_back(h.collider->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Trigger", "Wall", "Crate"}));
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.distance < b.distance;
    }));
}

TEST_F(RaycastTest, APastRayPassesOverACharacterAndEverythingUnderIt) {
    // The box is 0.6 wide, so its near face is at x = -7.3, 2.7 from the origin. The pack, a child
    // one metre further on, has its near face at -6.2, or 3.8.
    GameObject& walker = At("Walker", {-7, 0.5, 0});
    Box(walker, {0.6, 0.6, 0.6});
    Body(walker, false, /*gravity=*/false);
    GameObject& pack = Create("Pack", &walker);
    pack.transform().SetLocalPosition({1, 0, 0});
    Box(pack, {0.4, 0.4, 0.4});
    Steps(1);
    const PhysicsWorld& world = PhysicsWorld::Of(engine);
    struct Case {
        const char* what;
        const GameObject* passOver;
        const char* hitName;
        double distance;
    };
    // Passing over the walker must take its child along, or the first case would stop at the pack
    // at 3.8. Passing over the pack leaves its parent in the way. The row's trigger at 4.5 is not
    // reported either.
    const Case cases[] = {
        {"the walker and its pack passed over", &walker, "Wall", 9.5},
        {"only the pack passed over", &pack, "Walker", 2.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(world.RaycastPast(kOrigin, {1, 0, 0}, Physics::kInfinity, Physics::kAllLayers,
                                      *c.passOver, hit));
        EXPECT_EQ(hit.collider->gameObject().name(), c.hitName);
        EXPECT_NEAR(hit.distance, c.distance, 1e-6);
    }
    RaycastHit none;
    // A reach of 9 ends at x = -1, before the wall's face at -0.5, and the walker and pack are
    // passed over, so nothing is left to hit.
    EXPECT_FALSE(world.RaycastPast(kOrigin, {1, 0, 0}, 9, Physics::kAllLayers, walker, none))
        << "the wall lies beyond the reach";
}

TEST_F(RaycastTest, SeesCollidersMadeThisFrameAndNotThoseThatLeft) {
    GameObject& post = At("Post", {-8, 0.5, 0});
    Box(post, {1, 1, 1});
    RaycastHit hit;
    // No step runs between adding the box and this ray, so the query itself has to take in the new
    // collider.
    ASSERT_TRUE(Physics::Raycast(kOrigin, {1, 0, 0}, 100, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Post");
    // Again without a step: the ray must go on to the wall as soon as the object is inactive.
    post.SetActive(false);
    ASSERT_TRUE(Physics::Raycast(kOrigin, {1, 0, 0}, 100, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
}

TEST_F(RaycastTest, AStaticColliderIsMetWhereItsObjectParentCentreAndScaleLastPutIt) {
    GameObject& stand = At("Stand", {-8, 0.5, 0});
    GameObject& post = Create("Post", &stand);
    // There is no Rigidbody here or on the parent, so no body's movement can carry the collider
    // along; it has to follow the transforms and its own centre.
    BoxCollider& box = Box(post, {1, 1, 1});
    struct Case {
        const char* what;
        void (*change)(GameObject& stand, GameObject& post, BoxCollider& box);
        double distance;
    };
    // The changes build on one another, so their order matters. By the last case the stand is at x
    // = -7 with scale 2, which puts the post at -7 - 2 = -9, the box centre at -9 + 4 = -5 and its
    // near face at -6, 4.0 from the origin.
    const Case cases[] = {
        {"where it was made", [](GameObject&, GameObject&, BoxCollider&) {}, 1.5},
        {"its parent moved on",
         [](GameObject& s, GameObject&, BoxCollider&) {
             s.transform().SetPosition({-7, 0.5, 0});
         },
         2.5},
        {"itself moved back",
         [](GameObject&, GameObject& p, BoxCollider&) {
             p.transform().SetLocalPosition({-1, 0, 0});
         },
         1.5},
        {"its centre moved on",
         [](GameObject&, GameObject&, BoxCollider& b) {
             b.center = {2, 0, 0};
         },
         3.5},
        {"its parent grown",
         [](GameObject& s, GameObject&, BoxCollider&) {
             s.transform().SetLocalScale({2, 2, 2});
         },
         4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(stand, post, box);
        Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(kOrigin, {1, 0, 0}, 100, Physics::kAllLayers, &hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Post");
        EXPECT_NEAR(hit.distance, c.distance, 1e-6);
    }
}

TEST_F(RaycastTest, DownOntoTheFloorAndNowhereForADegenerateRay) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 3, 2}, {0, -1, 0}, 10, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
    EXPECT_NEAR(hit.normal.y, 1, 1e-3);
    EXPECT_NEAR(hit.distance, 3, 1e-3);
    // A ray without direction, with a negative reach or with a NaN reach hits nothing, although
    // the floor lies right below. NaN needs care because comparisons such as NaN < 0 are false.
    EXPECT_FALSE(Physics::Raycast({2, 3, 2}, Vector3::zero, 10));
    EXPECT_FALSE(Physics::Raycast({2, 3, 2}, {0, -1, 0}, -1));
    EXPECT_FALSE(Physics::Raycast({2, 3, 2}, {0, -1, 0}, NAN));
}

TEST_F(RaycastTest, RaysPassTheIgnoreRaycastLayerUnlessTheMaskNamesIt) {
    GameObject& glass = At("Glass", {-8, 0.5, 0});
    // With the default mask the ray passes the glass at 1.5 and reaches the wall; the full mask
    // stops it at the glass.
    glass.SetLayer(Physics::kIgnoreRaycastLayer);
    Box(glass, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kOrigin, {1, 0, 0}, 100, Physics::kDefaultRaycastLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    ASSERT_TRUE(Physics::Raycast(kOrigin, {1, 0, 0}, 100, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Glass");
}

// A road or ground plate: rays onto a box kilometres long, far from its centre and onto a turned
// one, come back where its surface is to a micrometre, so a wheel rolling along it feels no bumps.
TEST_F(RaycastTest, RaysOntoALongBoxComeBackExactlyOnItsSurface) {
    GameObject& road = At("Road", {0, -1, 0});
    Box(road, {20, 1, 2000});  // top at y = -0.5
    GameObject& ramp = At("Ramp", {40, 0, 0});
    ramp.transform().SetEulerAngles({0, 0, 30});
    Box(ramp, {10, 1, 1000});
    Steps(1);
    // The fixture's floor has its top at y = 0, above the road, and reaches from z = -10 to 10.
    // These values step over it, from -20.2 to 17.1; a ray inside that band would meet the floor
    // after 0.3 instead of the road after 0.8.
    for (double z = -990; z <= 990; z += 37.3) {
        SCOPED_TRACE(z);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({3.1, 0.3, z}, {0, -1, 0}, 2, Physics::kAllLayers, &hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Road");
        EXPECT_NEAR(hit.distance, 0.8, 1e-6);
        EXPECT_NEAR(hit.point.y, -0.5, 1e-6);
        EXPECT_NEAR(hit.normal.y, 1, 1e-9);
    }
    // The ramp's top face: tilted 30 degrees about z, half a metre above its centre line.
    const Vector3 up = ramp.transform().up();
    for (double z = -480; z <= 480; z += 61.7) {
        SCOPED_TRACE(z);
        // Starting 3 along the ramp's own up and going straight back down, the ray meets the face
        // that is 0.5 from the centre after 2.5.
        const Vector3 origin = Vector3{40, 0, z} + up * 3;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, -up, 5, Physics::kAllLayers, &hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Ramp");
        EXPECT_NEAR(hit.distance, 2.5, 1e-6);
        EXPECT_NEAR(Vector3::Dot(hit.normal, up), 1, 1e-9);
    }
    // From inside a collider a ray does not hit it: it finds what lies beyond.
    RaycastHit below;
    // The start lies in the middle of the road's thickness. At z = 500 the floor is far away, so
    // nothing is above and the ray finds no hit.
    EXPECT_FALSE(Physics::Raycast({3, -1, 500}, {0, 1, 0}, 10, Physics::kAllLayers, &below));
}

TEST_F(RaycastTest, OverlapSphereFindsWhatItTouches) {
    // Sorted by name, so the checks don't depend on the order in which the query returns
    // colliders.
    auto names = [](const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (const Collider* c : colliders) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The wall's face at x = 0.5 and the crate's at 4.5 are both 2.0 from the centre, within 2.2,
    // and the floor is 0.5 below.
    EXPECT_EQ(names(Physics::OverlapSphere({2.5, 0.5, 0}, 2.2)),
              (std::vector<std::string>{"Crate", "Floor", "Wall"}));
    // ~1 clears the bit of layer 0, which drops the floor and the crate.
    EXPECT_EQ(names(Physics::OverlapSphere({2.5, 0.5, 0}, 2.2, ~1)),
              (std::vector<std::string>{"Wall"}));
    // The trigger's top is at y = 1. This sphere reaches down to 2 and misses it; the next reaches
    // 0.8, touching the trigger but not the floor at 0.
    EXPECT_EQ(names(Physics::OverlapSphere({-5, 3, 0}, 1, Physics::kAllLayers,
                                           QueryTriggerInteraction::Collide)),
              std::vector<std::string>{});
    EXPECT_EQ(names(Physics::OverlapSphere({-5, 2, 0}, 1.2, Physics::kAllLayers,
                                           QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"Trigger"}));
}

}  // namespace
}  // namespace hl
