// The cutscene arrivals: the helicopter's enemies, and the hand-back to the player that stops the
// police cars and puts their officers on the ground before the player's camera comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameplay/AutoAim.h"
#include "mission/DirectorFixture.h"
#include "mission/HeliEnemySpawnHandler.h"
#include "mission/MissionFixture.h"
#include "mission/PoliceCarHandler.h"
#include "platform/physics/ConstantSpin.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl::test {
namespace {

// On the player camera: how many officers stand in the scene when the camera comes on.
class OfficerCount final : public Component {
    HL_COMPONENT(OfficerCount)
    void OnEnable() override {
        // The count starts afresh at every switch-on, so the field describes the latest one and
        // does not add up over several.
        seen = 0;
        for (const auto& root : gameObject().scene()->rootObjects())
            if (root->name() == "Officer(Clone)") ++seen;
    }
    // The starting value of -1 tells a camera that never came on from one that came on before any
    // officer existed, which would give 0.
    int seen = -1;
};
HL_REFLECT(OfficerCount, Component) {}

// Supplies the vehicles for the arrival tests. The two enemy kinds are separate templates, so
// their clones carry different names and can be counted apart.
class VehicleBorneEnemiesTest : public MissionTest {
protected:
    VehicleBorneEnemiesTest() {
        officer = &Template("Officer");
        trooper = &Template("Trooper");
    }

    // Marker i stands at z = i on a line given by x. A spawned enemy's position therefore tells
    // which vehicle and which marker it came from: {20, 0, 1} is the second marker of the car at
    // 20.
    std::vector<Ref<Transform>> Markers(const std::string& prefix, int count, double x) {
        std::vector<Ref<Transform>> out;
        for (int i = 0; i < count; ++i)
            out.push_back(
                &Create(prefix + std::to_string(i), nullptr, {x, 0, double(i)}).transform());
        return out;
    }
    // Each car gets three door markers and four spinning wheels. The markers are separate objects
    // at fixed scene positions, while the wheels are children of the car.
    PoliceCarHandler& PoliceCar(const std::string& name, double x) {
        GameObject& car = Create(name);
        auto& handler = car.AddComponent<PoliceCarHandler>();
        handler.enemyPrefab = officer;
        handler.enemySpawnPoint = Markers(name + "Door", 3, x);
        for (int i = 0; i < 4; ++i)
            handler.wheels.push_back(
                &Create(name + "Wheel" + std::to_string(i), &car).AddComponent<ConstantSpin>());
        return handler;
    }
    HeliEnemySpawnHandler& Helicopter() {
        auto& heli = Create("Helicopter").AddComponent<HeliEnemySpawnHandler>();
        heli.enemyPrefab = trooper;
        heli.enemySpawnPoint = Markers("Rope", 2, -5);
        // The cameras and the auto-aim start in the opposite of their final state: helicopter view
        // on, player view and aim off. The hand-back has to change each of them for the checks to
        // pass.
        heli.heliCamera = &Create("HeliCamera");
        heli.playerCamera = &CreateInactive("PlayerCamera");
        heli.autoAim = &Create("Player").AddComponent<AutoAim>();
        heli.autoAim->SetEnabled(false);
        return heli;
    }
    [[nodiscard]] std::vector<Vector3> PositionsOf(std::string_view name) const {
        std::vector<Vector3> out;
        for (GameObject* o : RootsNamed(name)) out.push_back(o->transform().position());
        return out;
    }

    GameObject* officer = nullptr;
    GameObject* trooper = nullptr;
};

TEST_F(VehicleBorneEnemiesTest, TheHelicopterDropsOneEnemyAtEachMarkerInOrder) {
    HeliEnemySpawnHandler& heli = Helicopter();
    heli.SpawnVehicleEnemy();
    EXPECT_EQ(PositionsOf("Trooper(Clone)"), (std::vector<Vector3>{{-5, 0, 0}, {-5, 0, 1}}));
    // The field keeps the enemy created last, so after two markers it must point to the one at z =
    // 1.
    ASSERT_TRUE(heli.tempObj);
    EXPECT_EQ(heli.tempObj->transform().position(), (Vector3{-5, 0, 1}));
}

TEST_F(VehicleBorneEnemiesTest, HandingBackStopsTheCarsAndCreatesSixOfficersBeforeThePlayerCamera) {
    auto& switching = Create("VehicleSwitching").AddComponent<VehicleSwitchingManager>();
    switching.tpsCanvas = &CreateInactive("OnFootControls");
    HeliEnemySpawnHandler& heli = Helicopter();
    // The camera is still inactive when the counter is added, so the counter first runs when the
    // hand-back switches the camera on. It then sees the scene exactly as it is at that moment.
    GameObject& playerCamera = *heli.playerCamera;
    auto& count = playerCamera.AddComponent<OfficerCount>();
    PoliceCarHandler& first = PoliceCar("PoliceCarA", 10);
    PoliceCarHandler& second = PoliceCar("PoliceCarB", 20);
    heli.policeCarHandler = {&first, &second};

    heli.SwitchCameraToPlayer();

    // Two cars with three markers each give six. A smaller number would mean that the camera came
    // on while officers were still to be created, even if all six exist at the end.
    EXPECT_EQ(count.seen, 6) << "the officers are out when the player camera comes on";
    EXPECT_EQ(PositionsOf("Officer(Clone)"),
              (std::vector<Vector3>{
                  {10, 0, 0}, {10, 0, 1}, {10, 0, 2}, {20, 0, 0}, {20, 0, 1}, {20, 0, 2}}));
    for (PoliceCarHandler* car : {&first, &second})
        for (const Ref<ConstantSpin>& wheel : car->wheels) EXPECT_FALSE(wheel->enabled());
    EXPECT_TRUE(playerCamera.activeSelf());
    EXPECT_TRUE(switching.tpsCanvas->activeSelf());
    EXPECT_FALSE(heli.heliCamera->activeSelf());
    EXPECT_TRUE(heli.autoAim->enabled());
}

// Each gap may cost only its own step. The null car comes first in the list and the null marker
// sits in the middle, so stopping at either would lose officers that the checks expect at z = 0
// and z = 2.
TEST_F(VehicleBorneEnemiesTest, AnUnsetMarkerOrCarIsSkippedAndTheRestIsDone) {
    HeliEnemySpawnHandler& heli = Helicopter();
    PoliceCarHandler& car = PoliceCar("PoliceCar", 10);
    car.enemySpawnPoint[1] = nullptr;
    heli.policeCarHandler = {nullptr, &car};

    heli.SwitchCameraToPlayer();

    EXPECT_EQ(PositionsOf("Officer(Clone)"), (std::vector<Vector3>{{10, 0, 0}, {10, 0, 2}}));
    EXPECT_TRUE(heli.playerCamera->activeSelf());
    EXPECT_TRUE(heli.autoAim->enabled());
    // This scene has no vehicle switcher, which accounts for the third warning. The bound is a
    // minimum, so further warnings do not fail the test.
    EXPECT_GE(Warnings(), 3) << "the unset car, the unset marker and the missing switcher";
}

// The director's police waves across two checkpoints.
class PoliceWaveAcrossCheckpointsTest : public DirectorTest {
protected:
    // Four cars with at most two per spawn allow two spawns before the list is used up, and three
    // kills complete a wave. The clearance flag decides whether completing it also advances the
    // checkpoint.
    CheckPoint WithCars(const std::string& prefix, bool clearance) {
        CheckPoint cp = Wave(0, 0, false);
        for (int i = 0; i < 4; ++i)
            cp.policeCar.push_back(&CreateInactive(prefix + std::to_string(i)));
        cp.maxCarToSpawn = 2;
        cp.totalPolice = 3;
        cp.policeWaveClearance = clearance;
        return cp;
    }
    [[nodiscard]] static std::vector<bool> Active(const CheckPoint& cp) {
        std::vector<bool> out;
        for (const Ref<GameObject>& car : cp.policeCar) out.push_back(car->activeSelf());
        return out;
    }
};

// The car counter is not reset between checkpoints. The first wave takes cars 0 and 1 and the
// third kill moves the checkpoint on, so the second wave starts at index 2 of its own list and
// switches on cars 2 and 3, leaving 0 and 1 off.
TEST_F(PoliceWaveAcrossCheckpointsTest, ALaterWaveCountsOnFromWhereAClearedOneStopped) {
    auto& director = BuildDirector({WithCars("CarA", true), WithCars("CarB", false)});
    Frames(1);
    director.SpawnPoliceCar();
    for (int kill = 0; kill < 3; ++kill) director.OnPoliceKilled();
    ASSERT_EQ(EnemySpawnManager::currentCheckpoint, 1);

    director.SpawnPoliceCar();
    const CheckPoint& second = director.chapters[0].checkPoints[1];
    EXPECT_EQ(Active(second), (std::vector<bool>{false, false, true, true}));
    // The second wave does not clear its checkpoint. Its three kills find no cars left after index
    // 3, so no further car comes on and the counter is back at 0.
    for (int kill = 0; kill < 3; ++kill) director.OnPoliceKilled();
    EXPECT_EQ(Active(second), (std::vector<bool>{false, false, true, true}))
        << "the list counts as used up";
    EXPECT_EQ(director.carCounter, 0);
}

}  // namespace
}  // namespace hl::test
