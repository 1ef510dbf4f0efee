// Experience grants. The table's thresholds are running totals, so XP is never reset at a
// level-up; one grant raises at most one level even when it passes several totals.
#include "menu/XPManager.h"

#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "profile/PlayerPrefHandler.h"
#include "profile/StoredAmount.h"

namespace hl {

void XPManager::Awake() {
    instance.Register(*this);
}

void XPManager::Start() {
    currentPlayerXP = PlayerPrefHandler::GetXP();
    currentPlayerLevel = PlayerPrefHandler::GetPlayerLevel();
    currentPlayerRank = PlayerPrefHandler::GetPlayerRank();
}

void XPManager::UpdateXP() {
    currentPlayerXP = AddToStoredAmount(currentPlayerXP, xpAmount);
    PlayerPrefHandler::SetXP(currentPlayerXP);

    // A stored level below 1 or past the table has no current row: the grant only adds XP.
    if (currentPlayerLevel < 1 ||
        static_cast<std::size_t>(currentPlayerLevel) > playerXpStats.size())
        return;
    const auto current = static_cast<std::size_t>(currentPlayerLevel - 1);
    if (currentPlayerXP < playerXpStats[current].totalXP || current + 1 >= playerXpStats.size())
        return;

    ++currentPlayerLevel;
    const PlayerXPStats& reached = playerXpStats[current + 1];
    if (auto* gm = GameManager::instance.get())
        gm->ShowRankPanel(reached.playerRank);
    else
        Engine::current().trace().Warning("XPManager: no GameManager to show the rank panel");
    PlayerPrefHandler::SetPlayerLevel(currentPlayerLevel);
    PlayerPrefHandler::SetTargetXP(reached.totalXP);
    PlayerPrefHandler::SetPlayerRank(reached.playerRank);
    // Kept in step with the profile, whose rank it mirrors.
    currentPlayerRank = reached.playerRank;
}

HL_REFLECT(XPManager, Component) {
    HL_FIELDS(playerXpStats, xpAmount, currentPlayerXP, currentPlayerLevel, currentPlayerRank);
    HL_METHODS(UpdateXP);
}

}  // namespace hl
