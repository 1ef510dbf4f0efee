// Experience in a mission: a fixed grant per enemy killed, stored in the profile at once, and a
// level-up (stored level, target and rank, plus the rank banner) when the current total is reached.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace hl {

// One row of the level table; row k describes level k + 1.
struct PlayerXPStats {
    std::string playerRank;
    int playerLevel = 0;  // for the scene author only
    int totalXP = 0;      // cumulative XP at which this level is completed
};
HL_RECORD(PlayerXPStats, playerRank, playerLevel, totalXP)

class XPManager final : public Component {
    HL_COMPONENT(XPManager)

    static inline Singleton<XPManager> instance;

    // One grant of xpAmount; raises the level by at most one.
    void UpdateXP();

    std::vector<PlayerXPStats> playerXpStats;
    int xpAmount = 0;
    int currentPlayerXP = 0;
    int currentPlayerLevel = 1;
    std::string currentPlayerRank = "Rookie";

    void Awake() override;
    void Start() override;
};

}  // namespace hl
