// Decides, when the gameplay scene starts, at which checkpoint play resumes: checkpoint 0 on a
// fresh start, otherwise the smaller of the checkpoint reached and the chapter's saving checkpoint.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace hl {

class Transform;

class PlayerRespawnManager final : public Component {
    HL_COMPONENT(PlayerRespawnManager)

    static inline Singleton<PlayerRespawnManager> instance;

    void EnableCashTruck();

    void Awake() override;
    void OnEnable() override;

    // Latest checkpoint index at which chapters 0 to 4 resume; chapters 5 to 9 have none.
    int parkingLotSavingCheckpoint = 0;
    int bankRobberySavingCheckpoint = 0;
    int museumRobberySavingCheckpoint = 0;
    int officeRobberySavingCheckpoint = 0;
    int nightClubSavingCheckpoint = 0;
    // Per chapter; a null entry leaves the vehicle where the chapter normally puts it.
    std::vector<Ref<Transform>> vehicleRespawnPoint;
    Ref<GameObject> cashTruck;

private:
    void ResumeDecision();
};

}  // namespace hl
