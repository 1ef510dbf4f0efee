// The damage indicator HUD: the player's health as the fill of an image, and a hit image that
// flashes for half a second of real time on every hit.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace hl {

// One hit as the HUD is told of it: how much health it took and who dealt it (may be none).
struct DamageRecord {
    // A constructor rather than an aggregate, so DamageRecord{amount} reads as the usual case.
    explicit DamageRecord(double amount = 0, Ref<GameObject> sender = nullptr)
        : amount(amount), sender(sender) {}

    double amount;
    Ref<GameObject> sender;
};

class DamageIndicatorHud final : public Component {
    HL_COMPONENT(DamageIndicatorHud)

    static constexpr double kFlashSeconds = 0.5;

    // Shows `current` of `max` from now on.
    void Setup(double current, double max);
    // Takes the amount off the health shown (never below 0) and flashes the hit image; a HUD
    // inactive in the hierarchy (or switched off) updates its fill but shows no flash.
    void OnHit(const DamageRecord& hit);

    [[nodiscard]] double health() const { return health_; }
    [[nodiscard]] double maxHealth() const { return maxHealth_; }
    [[nodiscard]] bool isFlashing() const;

    Ref<Image> healthFill;
    Ref<GameObject> hitFlash;

    // Ends the flash in the first frame that has reached half a second of real time after the
    // latest hit. A deadline rather than a timed routine: a hit then costs no allocation.
    void Update() override;
    void OnDisable() override;

private:
    void ShowHealth();
    void EndFlash();

    double health_ = 0;
    double maxHealth_ = 0;
    bool flashing_ = false;
    double flashUntil_ = 0;  // real time
};

}  // namespace hl
