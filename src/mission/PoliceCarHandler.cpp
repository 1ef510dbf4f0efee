// A police car of a cutscene arrival, and the spawning at markers it shares with the helicopter.
#include "mission/PoliceCarHandler.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/ConstantSpin.h"

namespace hl {

// Creates characters at scene markers for both kinds of arrival and runs the police car's part of
// the hand-over. The spawning function holds no state: it walks the markers in order and reports
// the last copy, which each caller stores only when it is not null. With markers A, unset, C the
// result is the copy at C; with A, unset it is the copy at A.
GameObject* SpawnAtEachMarker(const Ref<GameObject>& prefab,
                              const std::vector<Ref<Transform>>& markers, std::string_view owner) {
    const GameObject* original = prefab.get();
    if (!original) {
        // With no markers there was nothing to create, so a missing prefab is reported only when
        // it really costs someone.
        if (!markers.empty())
            Engine::current().trace().Warning(std::string(owner) +
                                              ": enemyPrefab is not set; nobody is created");
        return nullptr;
    }
    GameObject* last = nullptr;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const Transform* marker = markers[i].get();
        if (!marker) {
            Engine::current().trace().Warning(std::string(owner) + ": enemySpawnPoint[" +
                                              std::to_string(i) + "] is not set; skipped");
            continue;
        }
        const Vector3 position = marker->position();
        last = &Engine::current().Instantiate(*original, nullptr, &position);
    }
    return last;
}

void PoliceCarHandler::Awake() {
    instance.Register(*this);
}

void PoliceCarHandler::SpawnVehicleEnemy() {
    // Unset wheels are passed over without a warning, and the wheels stop even if no officer can
    // be created afterwards.
    for (const Ref<ConstantSpin>& wheel : wheels)
        if (ConstantSpin* spin = wheel.get()) spin->SetEnabled(false);
    if (GameObject* officer = SpawnAtEachMarker(enemyPrefab, enemySpawnPoint, "PoliceCarHandler"))
        tempObj = officer;
}

HL_REFLECT(PoliceCarHandler, Component) {
    HL_FIELDS(enemySpawnPoint, enemyPrefab, wheels);
    HL_METHODS(SpawnVehicleEnemy);
}

}  // namespace hl
