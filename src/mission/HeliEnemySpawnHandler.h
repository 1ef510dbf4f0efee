// The helicopter arrival of a cutscene: drops its enemies at their spawn points, and when the
// cutscene hands control back, stops the arriving police cars, puts their officers on the
// ground and gives the player back the camera, the touch controls and one auto-aim.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"

namespace hl {

class AutoAim;
class PoliceCarHandler;

class HeliEnemySpawnHandler final : public Component {
    HL_COMPONENT(HeliEnemySpawnHandler)

    static inline Singleton<HeliEnemySpawnHandler> instance;

    // One enemy at each spawn point, in order.
    void SpawnVehicleEnemy();
    // The police cars' officers first, then the player camera, the on-foot touch controls,
    // the helicopter camera off, and auto-aim on.
    void SwitchCameraToPlayer();
    void EnableHandPointers();

    void Awake() override;

    // Scene configuration.
    Ref<AutoAim> autoAim;
    std::vector<Ref<PoliceCarHandler>> policeCarHandler;
    std::vector<Ref<Transform>> enemySpawnPoint;
    Ref<GameObject> enemyPrefab;
    Ref<GameObject> heliCamera;
    Ref<GameObject> playerCamera;
    Ref<GameObject> firePointer;
    Ref<GameObject> leftToRightPointer;

    // The enemy created last.
    Ref<GameObject> tempObj;
};

}  // namespace hl
