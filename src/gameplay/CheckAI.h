// Marks a scene section that wants shield-carrying enemies: while such a section is active the
// class-wide flag is raised, and the wave director picks its shield templates.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace hl {

class CheckAI final : public Component {
    HL_COMPONENT(CheckAI)

    // Follows the last activation or deactivation of any section that asks for shield enemies.
    static inline bool isShieldEnemy = false;
    static inline Singleton<CheckAI> instance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool generateShieldEnemy = false;
};

}  // namespace hl
