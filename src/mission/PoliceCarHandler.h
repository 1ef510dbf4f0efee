// A police car that arrives in a cutscene: when control goes back to the player its wheels stop
// turning and its officers step out at the car's spawn points.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"

namespace hl {

class ConstantSpin;

// Creates one copy of `prefab` at each marker's position, in order, and returns the copy made
// last (null when none was made). An unset template or marker is skipped with a warning that
// names `owner`.
GameObject* SpawnAtEachMarker(const Ref<GameObject>& prefab,
                              const std::vector<Ref<Transform>>& markers, std::string_view owner);

class PoliceCarHandler final : public Component {
    HL_COMPONENT(PoliceCarHandler)

    // The first one created; the helicopter handler lists every car it stops.
    static inline Singleton<PoliceCarHandler> instance;

    // Stops the wheels, then creates one officer at each spawn point, in order.
    void SpawnVehicleEnemy();

    void Awake() override;

    // Scene configuration.
    std::vector<Ref<Transform>> enemySpawnPoint;
    Ref<GameObject> enemyPrefab;
    std::vector<Ref<ConstantSpin>> wheels;

    // The officer created last.
    Ref<GameObject> tempObj;
};

}  // namespace hl
