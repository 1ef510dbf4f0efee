// Timed removal of short-lived objects. A scheduled removal is never cancelled: showing the
// object again does not save it.
#include "gameplay/DestroyGameobjectManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

void DestroyGameobjectManager::Awake() {
    instance.Register(*this);
}

void DestroyGameobjectManager::OnEnable() {
    if (isParticleEffect) Destroy(&gameObject(), interval);
}

void DestroyGameobjectManager::OnDisable() {
    Destroy(&gameObject(), interval);
}

HL_REFLECT(DestroyGameobjectManager, Component) {
    HL_FIELDS(interval, isParticleEffect);
}

}  // namespace hl
