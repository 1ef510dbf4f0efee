// The two game modes of the main menu, and the last mode the menu chose. The menu scene is gone
// while a mission runs, so the mode is carried class-wide instead of through the menu's object.
#pragma once

#include "platform/data/TypeDesc.h"

namespace hl {

enum GameMode : int { singlePlayer = 0, multiPlayer = 1 };
HL_ENUM(GameMode, singlePlayer, multiPlayer)

// Written by the main menu whenever its game mode changes; read by the mission scene.
struct MenuGameMode {
    static inline GameMode value = GameMode::singlePlayer;
};

}  // namespace hl
