// The helicopter arrival of a cutscene. Its operations are raised by the cutscene's animation
// events; a missing scene reference skips its own step with a warning and leaves the rest done.
#include "mission/HeliEnemySpawnHandler.h"

#include <string>
#include <string_view>

#include "gameplay/AutoAim.h"
#include "mission/PoliceCarHandler.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

// Carries out a cutscene arrival in separate steps that share no state except the scene
// references. One step creates enemies at the markers through SpawnAtEachMarker; another hands
// play back by running each listed police car's own spawn and then switching cameras, touch
// controls and auto-aim; a third shows the two hand pointers. Nothing here checks that the steps
// come in a given order, so the order rests with whoever raises them.
void Warn(std::string_view message) {
    Engine::current().trace().Warning("HeliEnemySpawnHandler: " + std::string(message));
}

void SetActive(const Ref<GameObject>& object, bool active, std::string_view field) {
    SetActiveChecked(object, active, "HeliEnemySpawnHandler: ", field);
}

}  // namespace

void HeliEnemySpawnHandler::Awake() {
    instance.Register(*this);
}

void HeliEnemySpawnHandler::SpawnVehicleEnemy() {
    // A null result means nobody was created, so tempObj then keeps the enemy from an earlier call
    // instead of being cleared.
    if (GameObject* enemy =
            SpawnAtEachMarker(enemyPrefab, enemySpawnPoint, "HeliEnemySpawnHandler"))
        tempObj = enemy;
}

void HeliEnemySpawnHandler::SwitchCameraToPlayer() {
    for (std::size_t i = 0; i < policeCarHandler.size(); ++i) {
        // An unset entry costs only its own car: the loop goes on, and the warning gives the index
        // to look up in the scene.
        if (PoliceCarHandler* car = policeCarHandler[i].get())
            car->SpawnVehicleEnemy();
        else
            Warn("policeCarHandler[" + std::to_string(i) + "] is not set");
    }
    // The player camera goes on before the helicopter camera goes off further down, so with both
    // set there is no step between them at which both are off.
    SetActive(playerCamera, true, "playerCamera");
    if (auto* switcher = VehicleSwitchingManager::instance.get())
        switcher->TpsControlsStatus(true);
    else
        Warn("no VehicleSwitchingManager in the scene; the touch controls stay as they are");
    SetActive(heliCamera, false, "heliCamera");
    if (AutoAim* aim = autoAim.get())
        aim->SetEnabled(true);
    else
        Warn("autoAim is not set");
}

void HeliEnemySpawnHandler::EnableHandPointers() {
    SetActive(firePointer, true, "firePointer");
    SetActive(leftToRightPointer, true, "leftToRightPointer");
}

HL_REFLECT(HeliEnemySpawnHandler, Component) {
    HL_FIELDS(autoAim, policeCarHandler, enemySpawnPoint, enemyPrefab, heliCamera, playerCamera,
              firePointer, leftToRightPointer);
    HL_METHODS(SpawnVehicleEnemy, SwitchCameraToPlayer, EnableHandPointers);
}

}  // namespace hl
