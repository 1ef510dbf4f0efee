// Decides, when the gameplay scene starts, at which checkpoint play resumes: checkpoint 0 on a
// fresh start, otherwise the smaller of the checkpoint reached and the chapter's saving checkpoint.
// Every chapter has one: a checkpoint from which the rest of the chapter plays as it does the
// first time.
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

    // Latest checkpoint index at which each chapter resumes, chapters 0 to 9 in order.
    int parkingLotSavingCheckpoint = 0;
    int bankRobberySavingCheckpoint = 0;
    int museumRobberySavingCheckpoint = 0;
    int officeRobberySavingCheckpoint = 0;
    int nightClubSavingCheckpoint = 0;
    int carShowroomSavingCheckpoint = 0;
    int jewelleryShopSavingCheckpoint = 0;
    int librarySavingCheckpoint = 0;
    int andersonClubSavingCheckpoint = 0;
    int bunkerSavingCheckpoint = 0;
    // Per chapter; a null entry leaves the vehicle where the chapter normally puts it.
    std::vector<Ref<Transform>> vehicleRespawnPoint;
    Ref<GameObject> cashTruck;

private:
    void ResumeDecision();
};

}  // namespace hl
