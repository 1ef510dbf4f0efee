// The daily reward package's reward screen: seven days of prizes, one claim per calendar day, in
// order. The package keeps its own record in the profile, decides which day may be claimed, shows
// it on the day tiles and the claim button, and hands a claim to the game's claim handler.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace hl {

class Button;

class DailyReward final : public Component {
    HL_COMPONENT(DailyReward)

    static constexpr int kDays = 7;
    // The package's record: the calendar day of the last claim, and how many days of the current
    // run of seven have been claimed (0 to 7).
    static constexpr std::string_view kLastClaimKey = "DailyRewardLastClaim";
    static constexpr std::string_view kClaimedDaysKey = "DailyRewardClaimedDays";

    // The game's claim handler: called with the screen and the day claimed (1 to 7), after the
    // package has recorded the claim. One for every screen; the game sets it.
    using ClaimHandler = std::function<void(DailyReward& screen, int day)>;
    static inline ClaimHandler onClaimPrize;

    // Bound to the claim button (after the menu's click sound): claims today's day, if any.
    // True when a day was claimed.
    bool ClaimPrize();
    // Brings the tiles and the claim button in line with the record; runs on activation.
    void Refresh();

    // The day that may be claimed now (1 to 7), or 0 when today's claim is done.
    [[nodiscard]] int ClaimableDay() const;
    // The day the next claim will pay, today or on a later day (1 to 7).
    [[nodiscard]] int NextDay() const;
    // Days of the current run claimed so far (0 to 7).
    [[nodiscard]] int ClaimedDays() const;
    // The tiles as plain objects, a missing one as null.
    [[nodiscard]] std::vector<GameObject*> Tiles() const;

    // One tile per day, day 1 first. A tile's panel animation is switched on and its first child
    // shown while its day may be claimed; its second child, when it has one, is shown once its
    // day has been claimed in the current run.
    std::vector<Ref<GameObject>> dayTiles;
    // Interactable only while a day may be claimed.
    Ref<Button> claimButton;
    // The panel the claim handler fills in and shows.
    Ref<GameObject> rewardPanel;
    // A day missed ends the run: the next claim is day 1 again.
    bool resetWhenMissed = true;

    void OnEnable() override;

private:
    [[nodiscard]] static std::int64_t Today();
};

}  // namespace hl
