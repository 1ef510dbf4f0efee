// The resume decision of a reloaded gameplay scene. It runs once the director has registered,
// which the scene guarantees by ordering the director's object first.
#include "mission/PlayerRespawnManager.h"

#include <algorithm>

#include "mission/EnemySpawnManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace hl {

void PlayerRespawnManager::Awake() {
    instance.Register(*this);
}

void PlayerRespawnManager::OnEnable() {
    ResumeDecision();
}

void PlayerRespawnManager::EnableCashTruck() {
    if (cashTruck)
        cashTruck->SetActive(true);
    else
        Engine::current().trace().Warning("PlayerRespawnManager.cashTruck is not set");
}

void PlayerRespawnManager::ResumeDecision() {
    int& checkpoint = EnemySpawnManager::currentCheckpoint;
    if (!EnemySpawnManager::isRespawn) {
        checkpoint = 0;
        return;
    }
    switch (EnemySpawnManager::currentChapter) {
        case 0:
            checkpoint = std::min(checkpoint, parkingLotSavingCheckpoint);
            break;
        case 2:
            checkpoint = std::min(checkpoint, museumRobberySavingCheckpoint);
            break;
        case 3:
            checkpoint = std::min(checkpoint, officeRobberySavingCheckpoint);
            break;
        case 4:
            checkpoint = std::min(checkpoint, nightClubSavingCheckpoint);
            break;
        case 1:
            if (checkpoint >= bankRobberySavingCheckpoint) {
                checkpoint = bankRobberySavingCheckpoint;
                EnableCashTruck();
            }
            break;
        default:
            break;  // chapters without a saving checkpoint resume where they failed
    }
    if (auto* director = EnemySpawnManager::instance.get())
        director->RespawnPlayer();
    else
        Engine::current().trace().Warning(
            "PlayerRespawnManager: no EnemySpawnManager registered to respawn the player");
}

HL_REFLECT(PlayerRespawnManager, Component) {
    HL_FIELDS(parkingLotSavingCheckpoint, bankRobberySavingCheckpoint,
              museumRobberySavingCheckpoint, officeRobberySavingCheckpoint,
              nightClubSavingCheckpoint, vehicleRespawnPoint, cashTruck);
    HL_METHODS(EnableCashTruck);
}

}  // namespace hl
