// The autopilot's walk to the objective: through the stick and the swipe only, to the nearest goal
// marker in view, and it stands still once there or when no goal is shown.
#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "app/AutopilotHint.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/ThirdPersonController.h"

namespace hl {
namespace {

class AutopilotWalkTest : public ::testing::Test {
protected:
    AutopilotWalkTest() {
        Scene& scene = engine.ResetScene("Gameplay");
        player = &scene.CreateObject("Player");
        player->SetTag("Player");
        auto& health = player->AddComponent<HealthComponent>();
        health.MaxHealth = health.Health = 100;
        player->AddComponent<ThirdPersonController>().walkSpeed = 3;
    }

    GameObject& Goal(const char* name, Vector3 at) {
        GameObject& goal = engine.activeScene().CreateObject(name);
        goal.transform().SetPosition(at);
        goal.AddComponent<AutopilotHint>().role = "goal";
        return goal;
    }

    // Frames until the autopilot has nothing to do, at most `limit`.
    int PlayUntilIdle(int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            if (!autopilot.Act(engine)) return frame;
            engine.Frame(1.0 / 60);
        }
        return limit;
    }

    Engine engine;
    GameObject* player = nullptr;
    Autopilot autopilot{AutopilotOptions{}};
};

TEST_F(AutopilotWalkTest, WalksToTheNearestGoalBehindItAndStopsThere) {
    Goal("Far", {0, 0, -40});
    GameObject& near = Goal("Near", {8, 0, -6});  // behind and to the right: it must turn first
    const int frames = PlayUntilIdle(60 * 20);
    ASSERT_LT(frames, 60 * 20) << "never arrived";
    Vector3 left = near.transform().position() - player->transform().position();
    left.y = 0;
    EXPECT_LE(left.magnitude(), 0.5 + 3.0 / 60);
    const Vector3 stoodAt = player->transform().position();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(player->transform().position(), stoodAt) << "the stick is let go on arrival";
}

TEST_F(AutopilotWalkTest, AGoalThatIsNotShownIsNotWalkedTo) {
    GameObject& hidden = Goal("Hidden", {0, 0, 10});
    hidden.SetActive(false);
    EXPECT_EQ(PlayUntilIdle(10), 0);
    EXPECT_EQ(player->transform().position(), Vector3::zero);
    hidden.SetActive(true);
    EXPECT_GT(PlayUntilIdle(60 * 10), 0);
    EXPECT_GT(player->transform().position().z, 9);
}

TEST_F(AutopilotWalkTest, StandsToFaceAnEnemyRightBesideItAndOpensFire) {
    GameObject& enemy = engine.activeScene().CreateObject("Guard");
    enemy.SetTag("Enemy");
    auto& health = enemy.AddComponent<HealthComponent>();
    health.MaxHealth = health.Health = 100;
    enemy.transform().SetPosition({0.3, 0, -0.4});  // half a metre away, behind and to the right
    engine.input().SetAxis("Vertical", 1);          // still walking when the enemy turns up
    bool fired = false;
    for (int frame = 0; frame < 120 && !fired; ++frame) {
        autopilot.Act(engine);
        fired = engine.input().Button("Fire1");
        engine.Frame(1.0 / 60);
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(player->transform().position(), Vector3::zero) << "it stands to fight";
}

}  // namespace
}  // namespace hl
