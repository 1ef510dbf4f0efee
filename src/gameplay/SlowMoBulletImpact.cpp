// The bullet lands when it is where its mover stops: two units above the target. Only the
// finishing shot's own slow motion is undone; a pause or the mission-end slow motion that came
// in the meantime is left as it is.
#include "gameplay/SlowMoBulletImpact.h"

#include "gameplay/BulletMover.h"
#include "mission/CharacterHealth.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace hl {

void SlowMoBulletImpact::Start() {
    if (!GetComponent<BulletMover>())
        Engine::current().trace().Warning(gameObject().path() +
                                          ": SlowMoBulletImpact needs a BulletMover");
}

void SlowMoBulletImpact::Update() {
    const auto* mover = GetComponent<BulletMover>();
    GameObject* target = mover ? mover->target.get() : nullptr;
    if (landed_ || !target) return;
    if (!(transform().position() == target->transform().position() + Vector3{0, 2, 0})) return;
    landed_ = true;
    if (auto* health = target->GetComponent<CharacterHealth>()) health->OnLastEnemyDeath();
    if (Time::timeScale() == CharacterHealth::kSlowMoScale) Time::SetTimeScale(1);
    Destroy(&gameObject());
}

HL_REFLECT(SlowMoBulletImpact, Component) {}

}  // namespace hl
