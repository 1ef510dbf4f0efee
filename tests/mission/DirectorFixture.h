// A gameplay scene around the wave director: ten chapters with their roots, interiors, spawn and
// look-at points, a player with a motor, two environments, enemy templates that die in one hit,
// and checkpoints the test describes. The director's object is configured before it activates.
#pragma once

#include <string>
#include <vector>

#include "mission/CharacterHealth.h"
#include "mission/EnemySpawnManager.h"
#include "mission/MissionFixture.h"
#include "platform/kits/character/CharacterMotor.h"

namespace hl::test {

class DirectorTest : public MissionTest {
protected:
    static constexpr int kChapters = 10;

    DirectorTest() { AddTemplatesAndSpawnPoints(); }

    // A fresh "Gameplay" scene, as a reload makes it; the class-wide mission state stays.
    void ReloadScene() {
        engine.ResetScene("Gameplay");
        spawnPoints.clear();
        chapterRoots.clear();
        interiors.clear();
        checkpoints.clear();
        AddTemplatesAndSpawnPoints();
    }

    void AddTemplatesAndSpawnPoints() {
        enemy = &EnemyTemplate("Enemy");
        shieldEnemy = &EnemyTemplate("ShieldEnemy");
        for (int i = 0; i < 3; ++i)
            spawnPoints.push_back(
                &Create("SpawnPoint" + std::to_string(i), nullptr, Vector3{100.0 + i, 0, 0}));
    }

    // A checkpoint whose enemies come from the director's waves.
    [[nodiscard]] CheckPoint Wave(int total, int maxWave, bool clearance) const {
        CheckPoint cp;
        cp.totalCheckpointEnemies = total;
        cp.maxWaveEnemy = maxWave;
        cp.waveClearance = clearance;
        for (GameObject* p : spawnPoints) cp.spawnPoints.push_back(&p->transform());
        cp.singleEnemy = {enemy};
        cp.enemiesPrefab = {shieldEnemy};
        return cp;
    }

    // Builds the scene with `checkPoints` as the chapter `chapter`'s steps (named "Step <k>"),
    // then activates the director. Checkpoint objects and police cars start inactive.
    EnemySpawnManager& BuildDirector(std::vector<CheckPoint> checkPoints, int chapter = 0) {
        player = &Create("Player");
        player->SetTag("Player");
        player->AddComponent<CharacterMotor>();
        tempSpawn = &Create("TempSpawn", nullptr, Vector3{0, 0, -50});
        luxurySpawn = &Create("LuxurySpawn", nullptr, Vector3{7, 1, 7});
        primary = &CreateInactive("PrimaryEnvironment");
        secondary = &Create("SecondaryEnvironment");

        GameObject& object = CreateInactive("Director");
        auto& director = object.AddComponent<EnemySpawnManager>();
        director.player = player;
        director.playerTempSpawnPoint = tempSpawn;
        director.playerLuxuryHouseSpawnPoint = &luxurySpawn->transform();
        director.primaryEnvironment = primary;
        director.secondaryEnvironment = secondary;
        for (int i = 0; i < kChapters; ++i) {
            const std::string n = std::to_string(i);
            Chapter c;
            chapterRoots.push_back(&CreateInactive("Chapter" + n));
            c.chapter = chapterRoots.back();
            c.chapterRespawnPoint =
                &Create("Respawn" + n, nullptr, Vector3{double(i), 0, 30}).transform();
            interiors.push_back(&CreateInactive("Interior" + n));
            director.chapterInterior.push_back(interiors.back());
            director.playerSpawnPoint.push_back(
                &Create("Start" + n, nullptr, Vector3{double(i), 0, 10}));
            director.startLookAtTarget.push_back(
                &Create("Look" + n, nullptr, Vector3{double(i), 0, 20}));
            director.vehicleSpawnpoints.push_back(
                &Create("Vehicle" + n, nullptr, Vector3{double(i), 0, 40}));
            director.chapters.push_back(std::move(c));
        }
        for (std::size_t k = 0; k < checkPoints.size(); ++k) {
            CheckPoint& cp = checkPoints[k];
            cp.checkpointName = "Step " + std::to_string(k);
            checkpoints.push_back(&CreateInactive("Checkpoint" + std::to_string(k)));
            cp.checkpoint = checkpoints.back();
        }
        director.chapters[static_cast<std::size_t>(chapter)].checkPoints = std::move(checkPoints);
        object.SetActive(true);
        return director;
    }

    [[nodiscard]] std::vector<GameObject*> Spawned() const {
        auto out = RootsNamed("Enemy(Clone)");
        for (GameObject* s : RootsNamed("ShieldEnemy(Clone)")) out.push_back(s);
        return out;
    }
    [[nodiscard]] int AliveSpawned() const {
        int alive = 0;
        for (GameObject* e : Spawned())
            if (e->GetComponent<CharacterMotor>()->isAlive()) ++alive;
        return alive;
    }
    // Steps frames until `count` enemies have been spawned; the real time then, or -1.
    double RunUntilSpawned(std::size_t count, double limit = 5) {
        for (double waited = 0; waited < limit; waited += kFrame) {
            if (Spawned().size() >= count) return Now();
            engine.Frame(kFrame);
        }
        return Spawned().size() >= count ? Now() : -1;
    }
    // Kills the first spawned enemy still alive through its health component.
    void KillOneSpawned() {
        for (GameObject* e : Spawned())
            if (e->GetComponent<CharacterMotor>()->isAlive()) {
                e->GetComponent<CharacterHealth>()->TakeHit(1000);
                return;
            }
        ADD_FAILURE() << "no living spawned enemy to kill";
    }

    GameObject* enemy = nullptr;
    GameObject* shieldEnemy = nullptr;
    std::vector<GameObject*> spawnPoints;
    GameObject* player = nullptr;
    GameObject* tempSpawn = nullptr;
    GameObject* luxurySpawn = nullptr;
    GameObject* primary = nullptr;
    GameObject* secondary = nullptr;
    std::vector<GameObject*> chapterRoots;
    std::vector<GameObject*> interiors;
    std::vector<GameObject*> checkpoints;

private:
    GameObject& EnemyTemplate(std::string name) {
        GameObject& t = Template(std::move(name));
        auto& health = t.AddComponent<CharacterHealth>();
        health.isEnemy = true;
        health.Health = health.MaxHealth = 10;
        t.AddComponent<CharacterMotor>();
        return t;
    }
};

}  // namespace hl::test
