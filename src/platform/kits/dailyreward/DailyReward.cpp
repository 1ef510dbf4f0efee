// The daily reward record and its rules: one claim per calendar day, days 1 to 7 in order, a
// new run after day 7 (or after a day missed, when the screen says so).
#include "platform/kits/dailyreward/DailyReward.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/kits/dailyreward/DailyRewardClock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"

namespace hl {

// Decides which daily prize is due, records its claim and shows the result on the screen.
// Everything is worked out afresh from two stored values, the day of the last claim and the count
// claimed, compared with the clock's day number. ClaimedDays interprets them, ClaimableDay and
// NextDay build on it, and ClaimPrize writes them before it calls the game's handler and refreshes
// the tiles.
std::int64_t DailyReward::Today() {
    return DailyRewardClock::Of(Engine::current()).Today();
}

int DailyReward::ClaimedDays() const {
    if (!PlayerPrefs::HasKey(kLastClaimKey)) return 0;
    const std::int64_t last = PlayerPrefs::GetInt(kLastClaimKey);
    // Bringing a stored count into 0 to 7 keeps the days derived from it within 1 to 7.
    const int claimed = std::clamp(PlayerPrefs::GetInt(kClaimedDaysKey), 0, kDays);
    const std::int64_t today = Today();
    if (today <= last) return claimed;  // today's claim is done (or the clock went back)
    // Comes after the check for today, so a finished run still shows all seven days claimed until
    // the next day begins.
    if (claimed == kDays) return 0;
    // With a last claim on day number 100, 101 continues the run and 102 starts it over.
    if (resetWhenMissed && today > last + 1) return 0;
    return claimed;
}

int DailyReward::ClaimableDay() const {
    if (PlayerPrefs::HasKey(kLastClaimKey) && Today() <= PlayerPrefs::GetInt(kLastClaimKey))
        return 0;
    return ClaimedDays() + 1;
}

int DailyReward::NextDay() const {
    if (const int day = ClaimableDay()) return day;
    // Reached only when today's claim is done: after day 3 this gives 4, and after day 7 it wraps
    // to 1.
    return ClaimedDays() % kDays + 1;
}

std::vector<GameObject*> DailyReward::Tiles() const {
    std::vector<GameObject*> tiles;
    tiles.reserve(dayTiles.size());
    for (const Ref<GameObject>& tile : dayTiles) tiles.push_back(tile.get());
    return tiles;
}

bool DailyReward::ClaimPrize() {
    Trace& trace = Engine::current().trace();
    const int day = ClaimableDay();
    if (day == 0) {
        trace.Warning("daily reward: today's prize has been claimed already; nothing to claim");
        return false;
    }
    // Recorded before the handler pays, so no second claim can pay the same day again.
    PlayerPrefs::SetInt(kLastClaimKey, static_cast<int>(Today()));
    // Stores the day itself as the count, so claiming day 1 also replaces the count of the run
    // before.
    PlayerPrefs::SetInt(kClaimedDaysKey, day);
    if (onClaimPrize)
        onClaimPrize(*this, day);
    else
        trace.Warning("daily reward: day " + std::to_string(day) +
                      " was claimed but the game has set no claim handler");
    Refresh();
    return true;
}

void DailyReward::Refresh() {
    if (dayTiles.size() != static_cast<std::size_t>(kDays))
        Engine::current().trace().Warning("daily reward " + gameObject().path() + ": expected " +
                                          std::to_string(kDays) + " day tiles, the scene gives " +
                                          std::to_string(dayTiles.size()));
    // When this is 0 it matches no tile, as days start at 1, so no tile is animated or marked
    // claimable.
    const int claimable = ClaimableDay();
    const int claimed = ClaimedDays();
    // With a list of the wrong length, the tiles that exist are still updated and those past the
    // seventh are left untouched.
    const std::size_t count = std::min(dayTiles.size(), static_cast<std::size_t>(kDays));
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* tile = dayTiles[i].get();
        if (!tile) continue;
        const int day = static_cast<int>(i) + 1;
        if (auto* animation = tile->GetComponent<PanelAnimation>())
            animation->SetEnabled(day == claimable);
        const auto& children = tile->children();
        if (!children.empty()) children[0]->SetActive(day == claimable);
        if (children.size() > 1) children[1]->SetActive(day <= claimed);
    }
    if (Button* button = claimButton.get()) button->interactable = claimable != 0;
}

void DailyReward::OnEnable() {
    Refresh();
}

HL_REFLECT(DailyReward, Component) {
    HL_CLASS_STATE(onClaimPrize);
    HL_FIELDS(dayTiles, claimButton, rewardPanel, resetWhenMissed);
    HL_METHODS(ClaimPrize, Refresh);
}

}  // namespace hl
