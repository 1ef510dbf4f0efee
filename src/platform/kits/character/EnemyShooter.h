// A simple enemy for the templates: faces the object tagged "Player" and, every fireInterval
// seconds of game time, shoots at it when it is within range and both are alive. Each shot hits
// with probability hitChance, rolled on the run's seeded random source. Every shot, hit or miss,
// plays shotSound once on audioSource.
#pragma once

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"

namespace hl {

class AudioSource;
class CharacterMotor;
class HealthComponent;

class EnemyShooter final : public Component {
    HL_COMPONENT(EnemyShooter)

    static constexpr const char* kPlayerTag = "Player";
    // Turn rate handed to the motor while facing the player.
    static constexpr double kTurnRate = 10;

    // Whether this enemy can still fight: its own HealthComponent and CharacterMotor, where it
    // has them, say it is alive.
    [[nodiscard]] bool isAlive() const;
    // Shots taken since the enemy was made, hits and misses alike; a figure flashes on each.
    [[nodiscard]] int shotsFired() const { return shots_; }

    // The first shot comes a full interval after the enemy becomes active.
    void OnEnable() override;
    void Update() override;

    double fireInterval = 1.5;  // seconds of game time between shots
    double hitChance = 0.5;     // 0…1
    double damage = 10;
    double range = 30;             // metres
    Ref<AudioSource> audioSource;  // optional: the shots are silent without one
    AssetRef<AudioClip> shotSound;

private:
    [[nodiscard]] GameObject* FindPlayer();
    void Face(const GameObject& player);
    [[nodiscard]] bool InReach(const GameObject& player) const;  // alive and within range
    void Fire(GameObject& player, HealthComponent& playerHealth);

    Ref<GameObject> player_;
    CachedComponent<HealthComponent> health_, playerHealth_;
    CachedComponent<CharacterMotor> motor_;
    double nextShotTime_ = 0;
    int shots_ = 0;
};

}  // namespace hl
