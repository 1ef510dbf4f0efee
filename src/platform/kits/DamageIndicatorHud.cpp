// Health fill and hit flash of the player's HUD.
#include "platform/kits/DamageIndicatorHud.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

void DamageIndicatorHud::Setup(double current, double max) {
    if (!std::isfinite(current) || !std::isfinite(max)) {
        Engine::current().trace().Warning("DamageIndicatorHud " + gameObject().path() +
                                          ": health must be finite numbers; ignored");
        return;
    }
    maxHealth_ = max;
    health_ = current;
    ShowHealth();
}

void DamageIndicatorHud::OnHit(const DamageRecord& hit) {
    if (!std::isfinite(hit.amount)) {
        Engine::current().trace().Warning("DamageIndicatorHud " + gameObject().path() +
                                          ": a hit amount must be a finite number; ignored");
        return;
    }
    // Not capped at the maximum: a health pickup may lift health above it, and the fill clamps.
    health_ = std::max(0.0, health_ - hit.amount);
    ShowHealth();
    if (!gameObject().activeInHierarchy()) return;
    // A new hit starts the half second again.
    StopCoroutine(flashing_);
    if (GameObject* flash = hitFlash.get()) flash->SetActive(true);
    flashing_ = StartCoroutine(Flash());
}

bool DamageIndicatorHud::isFlashing() const {
    Engine* engine = Engine::currentOrNull();
    return engine && engine->scheduler().IsRunning(flashing_);
}

void DamageIndicatorHud::OnDisable() {
    // Deactivation ends the flash routine; the image must not stay up after it.
    if (GameObject* flash = hitFlash.get()) flash->SetActive(false);
}

void DamageIndicatorHud::ShowHealth() {
    if (Image* fill = healthFill.get())
        fill->SetFillAmount(maxHealth_ > 0 ? health_ / maxHealth_ : 0);
}

Routine DamageIndicatorHud::Flash() {
    co_await WaitForSecondsRealtime{kFlashSeconds};
    if (GameObject* flash = hitFlash.get()) flash->SetActive(false);
}

HL_REFLECT(DamageIndicatorHud, Component) {
    HL_FIELDS(healthFill, hitFlash);
}

}  // namespace hl
