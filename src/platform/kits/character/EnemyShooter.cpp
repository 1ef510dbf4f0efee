// Enemy facing and timed shots at the player.
#include "platform/kits/character/EnemyShooter.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/math/Quaternion.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// Game time is a sum of frame times; a shot due at 1.5 s must not slip a frame over rounding.
constexpr double kTimeTolerance = 1e-9;

}  // namespace

bool EnemyShooter::isAlive() const {
    const auto* health = health_.Get(gameObject());
    const auto* motor = motor_.Get(gameObject());
    return (!health || health->Health > 0) && (!motor || motor->isAlive());
}

void EnemyShooter::OnEnable() {
    nextShotTime_ = Time::time() + fireInterval;
    if (!(fireInterval > 0))
        Engine::current().trace().Warning("EnemyShooter on " + gameObject().path() +
                                          ": fireInterval " + std::to_string(fireInterval) +
                                          " must be above 0 seconds; it will not fire");
}

void EnemyShooter::Update() {
    const bool alive = isAlive();
    GameObject* player = FindPlayer();
    if (alive && player) {
        Face(*player);
        if (InReach(*player)) Engine::current().NoteProgress();  // a fight is going on
    }

    // Shots fall due on a fixed beat; a due shot that cannot be taken is skipped, not saved up.
    const double now = Time::time();
    if (!(fireInterval > 0) || now + kTimeTolerance < nextShotTime_) return;
    nextShotTime_ += fireInterval;
    if (nextShotTime_ <= now) nextShotTime_ = now + fireInterval;

    if (!alive || !player) return;
    if (!InReach(*player)) return;
    Fire(*player, *playerHealth_.Get(*player));
}

bool EnemyShooter::InReach(const GameObject& player) const {
    const auto* health = playerHealth_.Get(player);
    return health && health->Health > 0 &&
           Vector3::Distance(transform().position(), player.transform().position()) <= range;
}

GameObject* EnemyShooter::FindPlayer() {
    // The player is looked up again only when it is gone: an inactive player (in a vehicle) is
    // still the player, merely out of reach, and a scan of the scene every frame would be waste.
    if (!player_ || !player_->CompareTag(kPlayerTag)) player_ = GameObject::FindWithTag(kPlayerTag);
    GameObject* player = player_.get();
    return player && player->activeInHierarchy() ? player : nullptr;
}

void EnemyShooter::Face(const GameObject& player) {
    const Vector3 aim = player.transform().position();
    if (auto* motor = motor_.Get(gameObject())) {
        motor->SetBodyTurnTarget(aim, kTurnRate);
        motor->SetAimTarget(aim);
        return;
    }
    Vector3 flat = aim - transform().position();
    flat.y = 0;
    if (flat.sqrMagnitude() > 1e-10) transform().SetRotation(Quaternion::LookRotation(flat));
}

void EnemyShooter::Fire(GameObject& player, HealthComponent& playerHealth) {
    const bool hit = Random::Shared().value() < hitChance;
    ++shots_;
    if (AudioSource* sound = audioSource.get(); sound && shotSound) sound->PlayOneShot(shotSound);
    Trace& trace = Engine::current().trace();
    if (trace.enabled())
        trace.Emit("shot", {{"path", gameObject().path()},
                            {"target", player.path()},
                            {"hit", hit},
                            {"damage", damage}});
    if (hit) playerHealth.TakeHit(damage);
}

HL_REFLECT(EnemyShooter, Component) {
    HL_FIELDS(fireInterval, hitChance, damage, range, audioSource, shotSound);
}

}  // namespace hl
