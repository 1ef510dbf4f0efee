// The player's fire: the "Fire1" input and the HUD's fire button both hold the trigger; shots come
// on the weapon's interval at the nearest enemy ahead, and a fire button that is hidden lets go.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/PlayerShooter.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/kits/character/WeaponStats.h"
#include "platform/ui/HoldButton.h"

namespace hl {
namespace {

// A player at the origin holding a weapon that fires every 0.5 s, and an enemy 10 m ahead.
class PlayerShooterTest : public CharacterKitTest {
protected:
    PlayerShooterTest() : player(Create("Player")), enemy(Create("Guard")) {
        GameObject& weapon = Create("Pistol", &player);
        weapon.AddComponent<WeaponStats>().fireInterval = 0.5;
        input = &player.AddComponent<PlayerWeaponInput>();
        input->weapons.push_back(&weapon);
        input->SelectWeaponNumber(1);
        shooter = &player.AddComponent<PlayerShooter>();
        shooter->weaponInput = input;
        enemy.SetTag("Enemy");
        enemy.transform().SetPosition({0, 0, 10});
        enemyHealth = &enemy.AddComponent<HealthComponent>();
        enemyHealth->Health = enemyHealth->MaxHealth = 1000;
    }

    [[nodiscard]] std::vector<double> ShotTimes() const {
        std::vector<double> out;
        for (const TraceEvent& e : Events("shot")) out.push_back(e.t);
        return out;
    }

    GameObject& player;
    GameObject& enemy;
    PlayerWeaponInput* input = nullptr;
    PlayerShooter* shooter = nullptr;
    HealthComponent* enemyHealth = nullptr;
};

TEST_F(PlayerShooterTest, TheFireButtonShootsLikeTheFireInputWhileItIsHeld) {
    struct Case {
        const char* name;
        bool button;
    };
    for (const Case c : {Case{"Fire1 input", false}, Case{"HUD fire button", true}}) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        const double start = engine.clock().time();
        if (c.button)
            shooter->HoldFire(true);
        else
            engine.input().SetButton("Fire1", true);
        Frames(5);  // 1.25 s held: shots at its first frame, then every 0.5 s
        if (c.button)
            shooter->HoldFire(false);
        else
            engine.input().SetButton("Fire1", false);
        Frames(8);
        std::vector<double> since;
        for (double t : ShotTimes()) since.push_back(t - start);
        EXPECT_EQ(since, (std::vector<double>{0.25, 0.75, 1.25}));
        for (const TraceEvent& e : Events("shot")) EXPECT_EQ(e.data["target"], "Guard");
    }
    EXPECT_EQ(enemyHealth->Health, 1000 - 6 * 25);
}

TEST_F(PlayerShooterTest, AHudHoldButtonHoldsTheTriggerAndLetsGoWhenHidden) {
    GameObject& fire = Create("FireBtn");
    HoldButton& button = fire.AddComponent<HoldButton>();
    button.onPress.push_back({shooter, "HoldFire", true});
    button.onRelease.push_back({shooter, "HoldFire", false});
    ASSERT_TRUE(button.Press());
    EXPECT_TRUE(shooter->isFireHeld());
    Frames(4);
    EXPECT_EQ(ShotTimes().size(), 2u);
    fire.SetActive(false);  // the touch layer hidden mid-burst
    EXPECT_FALSE(shooter->isFireHeld());
    Frames(8);
    EXPECT_EQ(ShotTimes().size(), 2u);
}

}  // namespace
}  // namespace hl
