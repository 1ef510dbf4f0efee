// Health fill and hit flash of the player's HUD.
#include "platform/kits/DamageIndicatorHud.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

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
    if (!isActiveAndEnabled()) return;
    // A new hit starts the half second again.
    if (GameObject* flash = hitFlash.get()) flash->SetActive(true);
    flashing_ = true;
    flashUntil_ = Time::realtimeSinceStartup() + kFlashSeconds;
}

bool DamageIndicatorHud::isFlashing() const {
    return flashing_;
}

void DamageIndicatorHud::Update() {
    if (flashing_ && Time::realtimeSinceStartup() >= flashUntil_) EndFlash();
}

void DamageIndicatorHud::OnDisable() {
    // Switched off or hidden, the HUD ends its flash: the image must not stay up.
    EndFlash();
}

void DamageIndicatorHud::EndFlash() {
    flashing_ = false;
    if (GameObject* flash = hitFlash.get()) flash->SetActive(false);
}

void DamageIndicatorHud::ShowHealth() {
    if (Image* fill = healthFill.get())
        fill->SetFillAmount(maxHealth_ > 0 ? health_ / maxHealth_ : 0);
}

HL_REFLECT(DamageIndicatorHud, Component) {
    HL_FIELDS(healthFill, hitFlash);
}

}  // namespace hl
