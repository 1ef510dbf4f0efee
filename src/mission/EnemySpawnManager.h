// The checkpoint and wave director of the gameplay scene: switches on the chosen chapter, places
// the player, walks through the chapter's checkpoints, spawns their enemy waves and police cars,
// and counts kills. Chapter, checkpoint and respawn flag outlive the scene so a respawn resumes.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"

namespace hl {

// One mission step: an objective, the content that is live while it is current, its enemy wave,
// its police wave and its phone call.
struct CheckPoint {
    std::string checkpointName;
    Ref<GameObject> checkpoint;
    int totalCheckpointEnemies = 0;
    int maxWaveEnemy = 0;
    bool waveClearance = false;
    std::vector<Ref<Transform>> spawnPoints;
    std::vector<Ref<GameObject>> enemiesPrefab;  // templates used while shield enemies are wanted
    std::vector<Ref<GameObject>> singleEnemy;    // templates used otherwise
    std::vector<Ref<GameObject>> policeCar;
    int maxCarToSpawn = 0;
    bool policeWaveClearance = false;
    int totalPolice = 0;
    bool haveCallClip = false;
    AssetRef<AudioClip> callerChatClip;
    std::string chatText;
    bool isFirstCheckpoint = false;
    bool isNextCheckPoint = false;
};
HL_RECORD(CheckPoint, checkpointName, checkpoint, totalCheckpointEnemies, maxWaveEnemy,
          waveClearance, spawnPoints, enemiesPrefab, singleEnemy, policeCar, maxCarToSpawn,
          policeWaveClearance, totalPolice, haveCallClip, callerChatClip, chatText,
          isFirstCheckpoint, isNextCheckPoint)

struct Chapter {
    std::string chapterName;  // for the scene author only
    Ref<GameObject> chapter;
    bool haveStartCall = false;
    std::vector<CheckPoint> checkPoints;
    Ref<Transform> chapterRespawnPoint;
};
HL_RECORD(Chapter, chapterName, chapter, haveStartCall, checkPoints, chapterRespawnPoint)

class EnemySpawnManager final : public Component {
    HL_COMPONENT(EnemySpawnManager)

    static inline Singleton<EnemySpawnManager> instance;
    // Kept across scene reloads for the whole run of the program.
    static inline int currentChapter = 0;
    static inline int currentCheckpoint = 0;
    static inline bool isRespawn = false;

    // Checkpoints.
    void StartGameWorking();
    void ResetPlayerPosition();
    void ActivateNextCheckpoint();
    void UpdateCheckpoint();
    void ActivateFirstCheckpoint();
    void RespawnPlayer();

    // Enemy waves.
    void SpawnNextEnemyWave();
    void EnemyKilled();
    void CheckMaxWaveEnemy();

    // Police waves.
    void SpawnPoliceCar();
    void OnSpawnPoliceCarCall();
    void ActivateCar();
    void OnPoliceKilled();
    void CheckPoliceWave();

    // Phone call of the current checkpoint.
    void MakeTheCall();

    // Environment and placement.
    void SpawnSelectedVehicle(GameObject* _vehicleTransform);
    void EnableCompleteEnvironmentInterior();
    void EnableSecondaryEnvironment();
    void ResetPlayerForLuxuryHouse();
    void OnDanceClick();
    void OnStopDance();

    // The current checkpoint of the current chapter, or null (with a warning) when the data has
    // no such entry.
    [[nodiscard]] CheckPoint* currentCheckPointData();

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    // Scene configuration.
    std::vector<Chapter> chapters;
    std::vector<Ref<GameObject>> chapterInterior;
    Ref<GameObject> player;
    std::vector<Ref<GameObject>> playerSpawnPoint;
    Ref<GameObject> playerTempSpawnPoint;
    std::vector<Ref<GameObject>> startLookAtTarget;
    std::vector<Ref<GameObject>> vehicleSpawnpoints;
    Ref<Transform> playerLuxuryHouseSpawnPoint;
    Ref<GameObject> primaryEnvironment;
    Ref<GameObject> secondaryEnvironment;

    // Run state, fresh with each scene load.
    int maxWaveEnemy = 0;
    int _totalCheckPointEnemies = 0;
    int totalEnemiesSpawnedInCheckpoint = 0;
    int totalWaveEnemySpawned = 0;
    int enemyKilled = 0;
    int totalSpawnPoints = 0;
    int totalEnemiesPrefabs = 0;
    int totalSingleEnemyPrefabs = 0;
    Ref<GameObject> enemyObj;
    std::string objectiveString;
    int carCounter = 0;
    int totalCars = 0;
    int _maxCarsToSpawn = 0;
    int policeKilled = 0;
    int totalPoliceKilled = 0;

private:
    Routine OnActivateFirstCheckpointCall();
    Routine SpawnEnemy();
    // One spawn step: an enemy from the checkpoint's templates at one of its spawn points.
    void SpawnOneEnemy(CheckPoint& cp);
    Routine OnActivateNextCheckpointAfterDelay();
    Routine OnRespawnPlayerCall();

    [[nodiscard]] Chapter* currentChapterData();
    void MovePlayerTo(const Transform* marker, const char* what);
};

}  // namespace hl
