// The checkpoint and wave director. Its timed routines read top to bottom like the steps they
// stand for; every list index comes from scene data and is checked before it is used.
#include "mission/EnemySpawnManager.h"

#include <string>

#include "gameplay/CheckAI.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterMotor.h"
#include "profile/PlayerPrefHandler.h"
#include "shared/GameMode.h"
#include "story/MobilePhoneHandler.h"
#include "story/VoiceOverManager.h"

namespace hl {
namespace {

constexpr double kBodyTurnRate = 8;
// Game-time waits stretch with the time scale and real-time waits don't. At a scale of 0.5 this
// wait lasts 6 real seconds, while the spawn step below stays at a quarter of a second.
constexpr double kStartWaitSeconds = 3;     // game time
constexpr double kSpawnStepSeconds = 0.25;  // real time
// Real time, as is the respawn wait below, so neither is held up by slow motion or a stopped
// clock.
constexpr double kClearanceDelaySeconds = 1;
constexpr double kRespawnShowSeconds = 2;

void Warn(const std::string& message) {
    Engine::current().trace().Warning(message);
}

// The live object at `index` of a scene list, or null with a warning.
GameObject* ObjectAt(std::vector<Ref<GameObject>>& list, long long index, std::string_view what) {
    // Two different faults end in null: an index outside the list, which `At` deals with, and a
    // slot that exists but holds no object, which is reported here. Callers need only the one null
    // check.
    Ref<GameObject>* entry = At(list, index, what);
    if (!entry) return nullptr;
    if (!*entry) {
        Warn(std::string(what) + ": entry " + std::to_string(index) + " is not set");
        return nullptr;
    }
    return entry->get();
}

void SetActive(const Ref<GameObject>& object, bool active, std::string_view what) {
    SetActiveChecked(object, active, "", what);
}

// The object's own animator wins; the children are searched only when it has none.
Animator* AnimatorOf(GameObject& object) {
    if (auto* animator = object.GetComponent<Animator>()) return animator;
    return object.GetComponentInChildren<Animator>(true);
}

// Hands a checkpoint's call data to the voice-over and the phone, when the checkpoint has any.
void PrepareCall(const CheckPoint& cp) {
    // Returns before touching anything, so the clip and text of an earlier call stay in place. The
    // voice-over and the phone are then filled independently, and a scene with only one of them
    // still gets that half. `cutCallForNextCheckpoint` is not set here but in `Start` and
    // `ActivateNextCheckpoint`.
    if (!cp.haveCallClip) return;
    if (auto* voice = VoiceOverManager::instance.get())
        voice->callerChatClip = cp.callerChatClip;
    else
        Warn("EnemySpawnManager: no VoiceOverManager in the scene; the call's clip is not set");
    if (auto* phone = MobilePhoneHandler::instance.get()) {
        phone->fullText = cp.chatText;
        phone->cutCallForFirstCheckpoint = cp.isFirstCheckpoint;
    } else {
        Warn("EnemySpawnManager: no MobilePhoneHandler in the scene; the call text is not set");
    }
}

void RingPhone() {
    if (auto* voice = VoiceOverManager::instance.get())
        voice->PlayIncommingCall();
    else
        Warn("EnemySpawnManager: no VoiceOverManager in the scene; the phone does not ring");
}

}  // namespace

// Looks the chapter up afresh on each call because `currentChapter` can change. The result points
// into the list and is null for an index outside it, so callers test it before use.
Chapter* EnemySpawnManager::currentChapterData() {
    return At(chapters, currentChapter, "EnemySpawnManager.chapters");
}

// Resolves chapter first, then checkpoint: with `currentChapter` 2 and `currentCheckpoint` 0 it
// gives `chapters[2].checkPoints[0]`. Don't keep the pointer across a wait or an advance, since it
// goes on naming the old checkpoint.
CheckPoint* EnemySpawnManager::currentCheckPointData() {
    Chapter* chapter = currentChapterData();
    if (!chapter) return nullptr;
    return At(chapter->checkPoints, currentCheckpoint, "EnemySpawnManager.checkPoints");
}

// Changes the position only; the player keeps its rotation. `what` is used just to name the
// marker's field in the warning.
void EnemySpawnManager::MovePlayerTo(const Transform* marker, const char* what) {
    if (!player) {
        Warn("EnemySpawnManager.player is not set");
        return;
    }
    if (!marker) {
        Warn(std::string("EnemySpawnManager.") + what + " is not set");
        return;
    }
    player->transform().SetPosition(marker->position());
}

// ---- scene start -----------------------------------------------------------------------------

void EnemySpawnManager::Awake() {
    // Makes this director the one that `EnemySpawnManager::instance` gives, which is how the
    // checkpoint volumes reach it.
    instance.Register(*this);
}

// Splits a fresh start from a respawn. Only a fresh start picks the chapter, moves the player to
// the temporary point and may ring the phone. Both then switch on the chapter's object, its
// interior and the environment. The chapter has to be settled first because everything after it
// indexes by `currentChapter`.
void EnemySpawnManager::OnEnable() {
    if (!isRespawn) {
        // Only the single-player mode takes the chapter from the stored selection; in other modes
        // `currentChapter` keeps the value it already has.
        if (MenuGameMode::value == GameMode::singlePlayer)
            currentChapter = PlayerPrefHandler::GetSelectedChapter();
        // The conditional avoids asking an unset object for its transform; the null it passes
        // instead becomes a warning in `MovePlayerTo`.
        MovePlayerTo(playerTempSpawnPoint ? &playerTempSpawnPoint->transform() : nullptr,
                     "playerTempSpawnPoint");
        if (Chapter* chapter = currentChapterData(); chapter && chapter->haveStartCall) RingPhone();
    }
    if (Chapter* chapter = currentChapterData())
        SetActive(chapter->chapter, true, "EnemySpawnManager.chapters[].chapter");
    if (GameObject* interior =
            ObjectAt(chapterInterior, currentChapter, "EnemySpawnManager.chapterInterior"))
        interior->SetActive(true);
    // The index counts from zero, so 8, the ninth chapter, still uses the primary environment and
    // 9 is the first to use the secondary one. Both objects are set in either case, so the result
    // doesn't depend on how the scene was saved.
    if (currentChapter < 9) {
        SetActive(secondaryEnvironment, false, "EnemySpawnManager.secondaryEnvironment");
        SetActive(primaryEnvironment, true, "EnemySpawnManager.primaryEnvironment");
    } else {
        EnableSecondaryEnvironment();  // the tenth chapter plays in the other world
    }
}

void EnemySpawnManager::Start() {
    // Loads the limits of the checkpoint the scene starts or resumes at, as
    // `ActivateNextCheckpoint` does for later ones. It doesn't show the checkpoint's object; that
    // waits for `StartGameWorking`.
    if (CheckPoint* cp = currentCheckPointData()) {
        maxWaveEnemy = cp->maxWaveEnemy;
        _totalCheckPointEnemies = cp->totalCheckpointEnemies;
        PrepareCall(*cp);
        // The checkpoint a reload resumes at was not reached through ActivateNextCheckpoint, which
        // sets this flag; without it a call that moves the story on would complete the mission.
        if (auto* phone = MobilePhoneHandler::instance.get())
            phone->cutCallForNextCheckpoint = cp->isNextCheckPoint;
    }
}

// ---- checkpoints -----------------------------------------------------------------------------

void EnemySpawnManager::StartGameWorking() {
    // Places the player at once, then lets the routine show the checkpoint and its objective after
    // the start wait. `StartCoroutine` doesn't block, so this method returns long before the
    // checkpoint appears.
    ResetPlayerPosition();
    StartCoroutine(OnActivateFirstCheckpointCall());
}

// Moving and facing are separate steps: without a look target or a motor the player is still
// moved, only not turned.
void EnemySpawnManager::ResetPlayerPosition() {
    GameObject* spawn =
        ObjectAt(playerSpawnPoint, currentChapter, "EnemySpawnManager.playerSpawnPoint");
    if (!spawn) return;
    MovePlayerTo(&spawn->transform(), "playerSpawnPoint");
    GameObject* look =
        ObjectAt(startLookAtTarget, currentChapter, "EnemySpawnManager.startLookAtTarget");
    // `player` is tested again because `MovePlayerTo` only warns when it is unset and gives
    // nothing back.
    if (!look || !player) return;
    auto* motor = player->GetComponent<CharacterMotor>();
    if (!motor) {
        Warn("EnemySpawnManager.player has no CharacterMotor");
        return;
    }
    // Body and aim get the same point, so the character doesn't turn one way while aiming another.
    const Vector3 target = look->transform().position();
    motor->SetBodyTurnTarget(target, kBodyTurnRate);
    motor->SetAimTarget(target);
}

Routine EnemySpawnManager::OnActivateFirstCheckpointCall() {
    co_await WaitForSeconds{kStartWaitSeconds};
    ActivateFirstCheckpoint();
    UpdateCheckpoint();
}

// Despite the name, it shows whichever checkpoint is current. After a resume at checkpoint 4 it
// activates 4, and `OnRespawnPlayerCall` relies on that as well.
void EnemySpawnManager::ActivateFirstCheckpoint() {
    if (CheckPoint* cp = currentCheckPointData())
        SetActive(cp->checkpoint, true, "EnemySpawnManager.checkPoints[].checkpoint");
}

void EnemySpawnManager::UpdateCheckpoint() {
    CheckPoint* cp = currentCheckPointData();
    if (!cp) return;
    // Stored before the manager is looked up, so the objective text is up to date even when there
    // is no panel to show it on.
    objectiveString = cp->checkpointName;
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        Warn("EnemySpawnManager.UpdateCheckpoint: no GameManager in the scene");
        return;
    }
    SetActive(gm->instructionPanel, true, "GameManager.instructionPanel");
    gm->ShowInstruction(objectiveString);
}

// Everything that can refuse the advance is tested before anything changes. Past that point the
// order matters: clear the counters, hide the old checkpoint, move the index, show the new one,
// load its limits and show its objective.
void EnemySpawnManager::ActivateNextCheckpoint() {
    Chapter* chapter = currentChapterData();
    if (!chapter) return;
    // Widened before adding, so the sum can't overflow an `int` and the comparison with the list
    // size stays signed. With 5 checkpoints and 4 current, `next` is 5, and the method returns
    // with the state untouched.
    const long long next = static_cast<long long>(currentCheckpoint) + 1;
    if (next >= static_cast<long long>(chapter->checkPoints.size())) {
        Warn("EnemySpawnManager.ActivateNextCheckpoint: checkpoint " +
             std::to_string(currentCheckpoint) + " is the last of chapter " +
             std::to_string(currentChapter));
        return;
    }
    // The counts belong to one checkpoint. Were 12 spawned enemies carried into a checkpoint with
    // a total of 8, `CheckMaxWaveEnemy` would take its spawning as finished at the first kill.
    totalEnemiesSpawnedInCheckpoint = 0;
    totalWaveEnemySpawned = 0;
    enemyKilled = 0;
    // Has to precede the increment, because the lookup goes by `currentCheckpoint` and would
    // otherwise find and hide the new checkpoint.
    if (CheckPoint* old = currentCheckPointData())
        SetActive(old->checkpoint, false, "EnemySpawnManager.checkPoints[].checkpoint");
    currentCheckpoint += 1;
    CheckPoint& cp = chapter->checkPoints[static_cast<std::size_t>(currentCheckpoint)];
    SetActive(cp.checkpoint, true, "EnemySpawnManager.checkPoints[].checkpoint");
    if (auto* phone = MobilePhoneHandler::instance.get())
        phone->cutCallForNextCheckpoint = cp.isNextCheckPoint;
    else
        Warn("EnemySpawnManager: no MobilePhoneHandler in the scene; its call flag is not set");
    // `SpawnEnemy` and `EnemyKilled` read these members and not the checkpoint, so they must be
    // replaced with every advance.
    maxWaveEnemy = cp.maxWaveEnemy;
    _totalCheckPointEnemies = cp.totalCheckpointEnemies;
    UpdateCheckpoint();
}

// Moves the player at once; the objective and the checkpoint's object follow after the respawn
// wait. An unset respawn point leaves the player in place, and the rest still runs.
void EnemySpawnManager::RespawnPlayer() {
    if (Chapter* chapter = currentChapterData())
        MovePlayerTo(chapter->chapterRespawnPoint.get(), "chapters[].chapterRespawnPoint");
    StartCoroutine(OnRespawnPlayerCall());
}

Routine EnemySpawnManager::OnRespawnPlayerCall() {
    co_await WaitForSecondsRealtime{kRespawnShowSeconds};
    UpdateCheckpoint();
    ActivateFirstCheckpoint();
}

// ---- enemy waves -----------------------------------------------------------------------------

void EnemySpawnManager::SpawnNextEnemyWave() {
    CheckPoint* cp = currentCheckPointData();
    if (!cp) return;
    // The sizes are taken once per wave and serve as the ranges for the random picks. The wave
    // counter isn't reset here, which is what makes a later call add a single enemy.
    totalSpawnPoints = static_cast<int>(cp->spawnPoints.size());
    totalEnemiesPrefabs = static_cast<int>(cp->enemiesPrefab.size());
    totalSingleEnemyPrefabs = static_cast<int>(cp->singleEnemy.size());
    StartCoroutine(SpawnEnemy());
}

// The wave's enemies one spawn step apart, until the wave's count is reached. The counts were
// taken when the wave started while the lists are those of the checkpoint current at each step,
// so every index is checked against the list it reads.
Routine EnemySpawnManager::SpawnEnemy() {
    // The test comes after the body, so every call spawns at least one enemy. With `maxWaveEnemy`
    // 3 and a checkpoint total of 5, the first call brings out 3. The next kill finds 3 below 5
    // and calls again, which adds the fourth, and another kill adds the fifth. The field is thus
    // topped up one by one after the first wave.
    do {
        co_await WaitForSecondsRealtime{kSpawnStepSeconds};
        // Fetched after the wait and not before the loop, because the checkpoint may have changed
        // meanwhile.
        CheckPoint* cp = currentCheckPointData();
        if (!cp) co_return;
        SpawnOneEnemy(*cp);
    } while (totalWaveEnemySpawned < maxWaveEnemy);
}

// Picks a random template, copies it and puts the copy at a random spawn point. A failure along
// the way costs that enemy or its placement, but the counters still move.
void EnemySpawnManager::SpawnOneEnemy(CheckPoint& cp) {
    // One shared flag chooses the list for each spawn, so a wave can mix both kinds if the flag
    // changes between steps.
    const bool shield = CheckAI::isShieldEnemy;
    auto& templates = shield ? cp.enemiesPrefab : cp.singleEnemy;
    const int count = shield ? totalEnemiesPrefabs : totalSingleEnemyPrefabs;
    // Keeps the draw from being made over an empty range; an empty list leads to the warning below
    // instead.
    if (count > 0) {
        const int pick = Random::Shared().Range(0, count);
        if (GameObject* original = ObjectAt(
                templates, pick,
                shield ? "EnemySpawnManager.enemiesPrefab" : "EnemySpawnManager.singleEnemy")) {
            // The template stays as it is and only the copy is moved. `enemyObj` refers to the
            // latest copy, so it isn't a record of the whole wave.
            GameObject& enemy = Instantiate(*original);
            enemyObj = &enemy;
            const int point = Random::Shared().Range(0, totalSpawnPoints);
            // With no usable spawn point the enemy isn't discarded: it stays where `Instantiate`
            // put it.
            if (Ref<Transform>* marker =
                    At(cp.spawnPoints, point, "EnemySpawnManager.spawnPoints")) {
                if (*marker)
                    enemy.transform().SetPosition((*marker)->position());
                else
                    Warn("EnemySpawnManager.spawnPoints: entry " + std::to_string(point) +
                         " is not set");
            }
        }
    } else {
        Warn(std::string("EnemySpawnManager.SpawnEnemy: checkpoint ") +
             std::to_string(currentCheckpoint) + " has no " +
             (shield ? "enemiesPrefab" : "singleEnemy") + " templates");
    }
    // Counted even when nothing was created, so a wave over an empty list still ends.
    totalEnemiesSpawnedInCheckpoint += 1;
    totalWaveEnemySpawned += 1;
}

// Counts the kill, then decides by checkpoint type. With `waveClearance` set, a wave limit of zero
// means that kills alone decide, and a negative limit means that kills are only counted. All other
// cases go on to the spawn check.
void EnemySpawnManager::EnemyKilled() {
    enemyKilled += 1;
    CheckPoint* cp = currentCheckPointData();
    if (!cp) return;
    if (cp->waveClearance) {
        if (maxWaveEnemy == 0) {
            // Tested for equality, so the delayed advance starts on one kill only. With a total of
            // 6 it is the sixth; a seventh during the delay doesn't start a second advance.
            if (enemyKilled == _totalCheckPointEnemies)
                StartCoroutine(OnActivateNextCheckpointAfterDelay());
            return;
        }
        if (maxWaveEnemy < 0) return;
    }
    CheckMaxWaveEnemy();
}

// Compares enemies spawned, not killed, with the checkpoint's total. While some are left to spawn,
// a kill brings out more. Afterwards a checkpoint without `waveClearance` stays current until
// something else advances it, such as a checkpoint volume.
void EnemySpawnManager::CheckMaxWaveEnemy() {
    if (totalEnemiesSpawnedInCheckpoint < _totalCheckPointEnemies) {
        SpawnNextEnemyWave();
        return;
    }
    if (CheckPoint* cp = currentCheckPointData(); cp && cp->waveClearance) ActivateNextCheckpoint();
}

Routine EnemySpawnManager::OnActivateNextCheckpointAfterDelay() {
    co_await WaitForSecondsRealtime{kClearanceDelaySeconds};
    ActivateNextCheckpoint();
}

// ---- police waves ----------------------------------------------------------------------------

void EnemySpawnManager::SpawnPoliceCar() {
    CheckPoint* cp = currentCheckPointData();
    if (!cp) return;
    // Sets the car total and batch size, then sends the first batch. Later batches come from
    // `CheckPoliceWave` and reuse these two values.
    totalCars = static_cast<int>(cp->policeCar.size());
    _maxCarsToSpawn = cp->maxCarToSpawn;
    OnSpawnPoliceCarCall();
}

// Continues from `carCounter`, so successive calls walk through the list. With 5 cars and a batch
// of 2 they activate cars 0 and 1, then 2 and 3, then 4, after which the list is used up and all
// three values return to zero. Further calls do nothing until `SpawnPoliceCar` fills them in
// again.
void EnemySpawnManager::OnSpawnPoliceCarCall() {
    const int batch = _maxCarsToSpawn;
    for (int i = 0; i < batch; ++i) {
        if (carCounter >= totalCars) {
            carCounter = 0;
            totalCars = 0;
            _maxCarsToSpawn = 0;
            return;
        }
        ActivateCar();
    }
}

void EnemySpawnManager::ActivateCar() {
    CheckPoint* cp = currentCheckPointData();
    if (!cp) return;
    if (GameObject* car = ObjectAt(cp->policeCar, carCounter, "EnemySpawnManager.policeCar"))
        car->SetActive(true);
    // Advances even when the entry was unset, so one empty slot can't stall the cars behind it.
    carCounter += 1;
}

void EnemySpawnManager::OnPoliceKilled() {
    policeKilled += 1;
    totalPoliceKilled += 1;
    CheckPoliceWave();
}

// Runs after each police kill. If `totalPolice` is 4 and `policeWaveClearance` is off, the fourth
// kill clears both counts and sends the next batch; with it on, the same kill moves to the next
// checkpoint.
void EnemySpawnManager::CheckPoliceWave() {
    CheckPoint* cp = currentCheckPointData();
    if (!cp) return;
    if (totalPoliceKilled == cp->totalPolice && cp->policeWaveClearance) {
        // Cleared before advancing, so no cars or kills of the finished checkpoint count towards
        // the next one.
        totalCars = 0;
        _maxCarsToSpawn = 0;
        policeKilled = 0;
        totalPoliceKilled = 0;
        ActivateNextCheckpoint();
    }
    // The checkpoint current now, which is the next one if the clearance above advanced.
    cp = currentCheckPointData();
    // After a clearance `policeKilled` is 0, so this passes only if the new checkpoint has no
    // police to count. The batch size is then 0 too, and the call below activates nothing.
    if (cp && policeKilled >= cp->totalPolice) {
        policeKilled = 0;
        totalPoliceKilled = 0;
        OnSpawnPoliceCarCall();
    }
}

// ---- phone call ------------------------------------------------------------------------------

// A checkpoint without call data rings with the previous call's clip and text.
void EnemySpawnManager::MakeTheCall() {
    // The data goes in before the ring starts, so the clip and text are in place when the call
    // comes through.
    if (CheckPoint* cp = currentCheckPointData()) PrepareCall(*cp);
    RingPhone();
}

// ---- environment and placement ---------------------------------------------------------------

void EnemySpawnManager::SpawnSelectedVehicle(GameObject* _vehicleTransform) {
    if (!_vehicleTransform) {
        Warn("EnemySpawnManager.SpawnSelectedVehicle: no vehicle given");
        return;
    }
    GameObject* point =
        ObjectAt(vehicleSpawnpoints, currentChapter, "EnemySpawnManager.vehicleSpawnpoints");
    if (!point) return;
    // Moves the vehicle it is given and creates none. It takes over the marker's rotation too,
    // unlike `MovePlayerTo`, so the vehicle faces the way the marker does.
    _vehicleTransform->transform().SetPositionAndRotation(point->transform().position(),
                                                          point->transform().rotation());
}

// `OnEnable` shows only the current chapter's interior; this shows them all. An unset entry is
// reported and the loop goes on.
void EnemySpawnManager::EnableCompleteEnvironmentInterior() {
    for (std::size_t i = 0; i < chapterInterior.size(); ++i)
        if (GameObject* interior = ObjectAt(chapterInterior, static_cast<long long>(i),
                                            "EnemySpawnManager.chapterInterior"))
            interior->SetActive(true);
}

// The counterpart of the primary branch in `OnEnable`, kept as a method of its own so that it can
// also be called by name.
void EnemySpawnManager::EnableSecondaryEnvironment() {
    SetActive(primaryEnvironment, false, "EnemySpawnManager.primaryEnvironment");
    SetActive(secondaryEnvironment, true, "EnemySpawnManager.secondaryEnvironment");
}

void EnemySpawnManager::ResetPlayerForLuxuryHouse() {
    MovePlayerTo(playerLuxuryHouseSpawnPoint.get(), "playerLuxuryHouseSpawnPoint");
}

void EnemySpawnManager::OnDanceClick() {
    // `Warn` returns nothing, so returning its call is valid here and ends the method in one
    // statement.
    if (!player) return Warn("EnemySpawnManager.player is not set");
    if (Animator* animator = AnimatorOf(*player))
        animator->SetTrigger("Dance");
    else
        Warn("EnemySpawnManager.player has no Animator");
}

void EnemySpawnManager::OnStopDance() {
    if (!player) return Warn("EnemySpawnManager.player is not set");
    if (Animator* animator = AnimatorOf(*player))
        animator->SetBool("Dance", false);
    else
        Warn("EnemySpawnManager.player has no Animator");
}

HL_REFLECT(EnemySpawnManager, Component) {
    // Listed apart from the scene fields because these belong to the class and not to one
    // director: they carry the chapter, the checkpoint and the respawn flag that `OnEnable` and
    // `Start` resume from.
    HL_CLASS_STATE(currentChapter, currentCheckpoint, isRespawn);
    HL_FIELDS(chapters, chapterInterior, player, playerSpawnPoint, playerTempSpawnPoint,
              startLookAtTarget, vehicleSpawnpoints, playerLuxuryHouseSpawnPoint,
              primaryEnvironment, secondaryEnvironment);
    // These methods are registered under their own names, so renaming one also changes the name
    // that any by-name caller has to use.
    HL_METHODS(StartGameWorking, ResetPlayerPosition, ActivateNextCheckpoint, UpdateCheckpoint,
               ActivateFirstCheckpoint, RespawnPlayer, SpawnNextEnemyWave, EnemyKilled,
               CheckMaxWaveEnemy, SpawnPoliceCar, OnSpawnPoliceCarCall, ActivateCar, OnPoliceKilled,
               CheckPoliceWave, MakeTheCall, SpawnSelectedVehicle,
               EnableCompleteEnvironmentInterior, EnableSecondaryEnvironment,
               ResetPlayerForLuxuryHouse, OnDanceClick, OnStopDance);
}

}  // namespace hl
