// Breakable props: a hit takes the damage of the PropDamage on what hit, found on its collider's
// object or its body's object; hits without one do nothing; the last hit shows the pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/DestructibleProp.h"
#include "gameplay/PropDamage.h"
#include "platform/physics/PhysicsTest.h"

namespace hl {
namespace {

class DestructiblePropTest : public PhysicsTest {
protected:
    struct Lane {
        DestructibleProp* barrel;
        GameObject* pieces;
    };
    // A 1 m barrel with 40 health at x = 0 on its own lane z, its pieces hidden beside it.
    Lane Barrel(const std::string& name, double z) {
        GameObject& barrel = At(name, {0, 0, z});
        Box(barrel, {1, 1, 1});
        GameObject& pieces = At(name + "Pieces", {0, 0, z});
        pieces.SetActive(false);
        auto& prop = barrel.AddComponent<DestructibleProp>();
        prop.brokenPieces = &pieces;
        return {&prop, &pieces};
    }
    // A 1 kg ball sent at its lane's barrel from 2 m away, without gravity; its collider sits on
    // a child object when asked.
    GameObject& Ball(const std::string& name, double z, bool colliderOnChild = false) {
        GameObject& ball = At(name, {-2, 0, z});
        GameObject* shell = &ball;
        if (colliderOnChild) shell = &Create(name + "Shell", &ball);
        PhysicsTest::Ball(*shell, 0.25);
        Body(ball, /*kinematic=*/false, /*gravity=*/false).velocity = {8, 0, 0};
        return ball;
    }
};

TEST_F(DestructiblePropTest, AHitTakesTheDamageOfWhatHitAndTheLastOneBreaksTheProp) {
    struct Case {
        const char* name;
        bool colliderOnChild;  // the PropDamage then sits on the body's object only
        int damage;
        int healthAfter;
    };
    const Case cases[] = {
        {"OnTheCollider", false, 15, 25},
        {"OnTheBody", true, 15, 25},
        {"AllInOneHit", false, 40, 0},
        {"MoreThanItHas", true, 55, -15},
    };
    std::vector<Lane> lanes;
    double z = 0;
    for (const Case& c : cases) {
        lanes.push_back(Barrel(std::string(c.name) + "Barrel", z));
        Ball(c.name, z, c.colliderOnChild).AddComponent<PropDamage>().damage = c.damage;
        z += 5;
    }
    Steps(30);
    for (size_t i = 0; i < lanes.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const bool broken = c.healthAfter <= 0;
        EXPECT_EQ(lanes[i].barrel->health, c.healthAfter);
        EXPECT_EQ(lanes[i].barrel->broken(), broken);
        EXPECT_EQ(lanes[i].barrel->gameObject().activeSelf(), !broken);
        EXPECT_EQ(lanes[i].pieces->activeSelf(), broken);
    }
}

TEST_F(DestructiblePropTest, ABodyWithoutPropDamageBouncesOffUnharmedWhileHitsWithItAddUp) {
    Lane plain = Barrel("PlainBarrel", 0);
    GameObject& ball = Ball("Plain", 0);
    Lane hammered = Barrel("HammeredBarrel", 5);
    GameObject& first = Ball("Hammer1", 5);
    first.AddComponent<PropDamage>();  // 20 by default
    Steps(30);
    EXPECT_EQ(plain.barrel->health, 40);
    EXPECT_GT(ball.transform().position().x, -1.0);  // it reached the barrel
    EXPECT_EQ(hammered.barrel->health, 20);
    EXPECT_TRUE(hammered.barrel->gameObject().activeSelf());

    first.SetActive(false);
    Ball("Hammer2", 5).AddComponent<PropDamage>();
    Steps(30);
    EXPECT_TRUE(hammered.barrel->broken());
    EXPECT_FALSE(hammered.barrel->gameObject().activeSelf());
    EXPECT_TRUE(hammered.pieces->activeSelf());
}

}  // namespace
}  // namespace hl
