// The resume decision of a reloaded gameplay scene. It runs once the director has registered,
// which the scene guarantees by ordering the director's object first.
#include "mission/PlayerRespawnManager.h"

#include <algorithm>

#include "mission/EnemySpawnManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace hl {

// Settles the checkpoint at which a loaded scene starts, working directly on the director's static
// state. A fresh start sets the checkpoint to 0 and ends there; a respawn first limits the
// checkpoint to the current chapter's saving checkpoint and then asks the director to place the
// player. The limit has to be applied before that request, so that the shared value is already
// final when RespawnPlayer runs.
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
    // This is a reference to the director's static, so each assignment below changes the value the
    // rest of the game sees.
    int& checkpoint = EnemySpawnManager::currentCheckpoint;
    if (!EnemySpawnManager::isRespawn) {
        checkpoint = 0;
        return;
    }
    // The limit only ever moves the player back. With a saving checkpoint of 3, a player who
    // reached 5 resumes at 3, and one who reached 2 stays at 2. A saving checkpoint left at its
    // default 0 restarts the chapter from 0.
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
            // This is the same limit as in the other chapters, written as a branch because the
            // cash truck must also be switched on when play resumes at the saving checkpoint.
            // Below it, both the checkpoint and the truck are left as they are.
            if (checkpoint >= bankRobberySavingCheckpoint) {
                checkpoint = bankRobberySavingCheckpoint;
                EnableCashTruck();
            }
            break;
        case 5:
            checkpoint = std::min(checkpoint, carShowroomSavingCheckpoint);
            break;
        case 6:
            checkpoint = std::min(checkpoint, jewelleryShopSavingCheckpoint);
            break;
        case 7:
            checkpoint = std::min(checkpoint, librarySavingCheckpoint);
            break;
        case 8:
            checkpoint = std::min(checkpoint, andersonClubSavingCheckpoint);
            break;
        case 9:
            checkpoint = std::min(checkpoint, bunkerSavingCheckpoint);
            break;
        // A chapter number outside 0 to 9 keeps its checkpoint unlimited and still goes on to the
        // respawn.
        default:
            break;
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
              nightClubSavingCheckpoint, carShowroomSavingCheckpoint, jewelleryShopSavingCheckpoint,
              librarySavingCheckpoint, andersonClubSavingCheckpoint, bunkerSavingCheckpoint,
              vehicleRespawnPoint, cashTruck);
    HL_METHODS(EnableCashTruck);
}

}  // namespace hl
