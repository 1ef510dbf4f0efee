// The bullet homes on the point two units above its target each frame, so it follows a target
// that moves and stops exactly there.
#include "gameplay/BulletMover.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"

namespace hl {

void BulletMover::Start() {
    if (!target) Engine::current().trace().Warning("BulletMover: target is not set");
}

void BulletMover::Update() {
    const GameObject* goal = target.get();
    if (!goal) return;
    const Vector3 aim = goal->transform().position() + Vector3{0, 2, 0};
    const Vector3 next =
        Vector3::MoveTowards(transform().position(), aim, speed * Time::deltaTime());
    transform().SetPosition(next);
    if (!(next == aim)) Engine::current().NoteProgress();  // still in flight
}

HL_REFLECT(BulletMover, Component) {
    HL_FIELDS(target, speed);
}

}  // namespace hl
