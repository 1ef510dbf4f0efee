// The homing bullet: it stops exactly two units above its target and follows it when it moves.
#include <gtest/gtest.h>

#include "gameplay/BulletMover.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace hl {
namespace {

TEST(BulletMoverTest, StopsExactlyAboveTheTargetAndFollowsIt) {
    Engine engine;
    Scene& scene = engine.ResetScene("Gameplay");
    GameObject& enemy = scene.CreateObject("Enemy");
    enemy.transform().SetPosition({10, 0, 0});
    GameObject& bullet = scene.CreateObject("Bullet");
    auto& mover = bullet.AddComponent<BulletMover>();
    mover.target = &enemy;
    mover.speed = 3;  // 0.75 per frame of 0.25 s: never lands on the goal by whole steps

    engine.Frame(0.25);
    EXPECT_NEAR(Vector3::Distance(bullet.transform().position(), Vector3::zero), 0.75, 1e-12);
    for (int i = 0; i < 40; ++i) engine.Frame(0.25);
    const Vector3 rest = bullet.transform().position();
    EXPECT_EQ(rest.x, 10);
    EXPECT_EQ(rest.y, 2);
    EXPECT_EQ(rest.z, 0);

    enemy.transform().SetPosition({10, 1, 6});
    for (int i = 0; i < 40; ++i) engine.Frame(0.25);
    const Vector3 followed = bullet.transform().position();
    EXPECT_EQ(followed.x, 10);
    EXPECT_EQ(followed.y, 3);
    EXPECT_EQ(followed.z, 6);
}

}  // namespace
}  // namespace hl
