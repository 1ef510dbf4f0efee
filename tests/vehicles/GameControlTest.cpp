// The vehicle-control manager: the 3-second lock on the driving state runs down in game time,
// and the one-shot requests are set whether or not the lock holds.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "vehicles/GameControl.h"

namespace hl {
namespace {

class GameControlTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64;  // 3 s is a whole number of frames

    GameControlTest() { engine.ResetScene("Gameplay"); }
    ~GameControlTest() override { Time::SetTimeScale(1); }
    GameControl& Build() {
        return engine.activeScene().CreateObject("GameControl").AddComponent<GameControl>();
    }
    void RunFor(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) engine.Frame(kFrame);
    }

    Engine engine;
};

TEST_F(GameControlTest, TheLastOneCreatedIsTheManager) {
    Build();
    GameControl& second = Build();
    EXPECT_EQ(GameControl::manager.get(), &second);
}

TEST_F(GameControlTest, RequestsWithinThreeSecondsOfAGetInLeaveDrivingSetButStillAskToSwitch) {
    GameControl& control = Build();
    control.GetInVehicle();
    EXPECT_TRUE(control.driving);
    EXPECT_TRUE(GameControl::changeControlsToCar);
    EXPECT_TRUE(GameControl::changeControlsToBike);

    RunFor(2.5);
    GameControl::changeControlsToCar = false;
    control.GetInVehicle();  // a second touch of the handle
    EXPECT_TRUE(control.driving);
    EXPECT_TRUE(GameControl::changeControlsToCar) << "the request is set while the lock holds";
    control.GetOutVehicle();
    EXPECT_TRUE(control.driving) << "the lock started by the first get-in still holds";
    EXPECT_TRUE(GameControl::changeControlsToPlayer);

    RunFor(0.5);
    EXPECT_EQ(control.drivingTimer, 0);
    control.GetOutVehicle();
    EXPECT_FALSE(control.driving);
    EXPECT_EQ(control.drivingTimer, GameControl::kRequestLockSeconds);
}

TEST_F(GameControlTest, TheLockHoldsWhileTheGameIsPaused) {
    GameControl& control = Build();
    control.GetInVehicle();
    Time::SetTimeScale(0);
    RunFor(5);
    control.GetOutVehicle();
    EXPECT_TRUE(control.driving);
    Time::SetTimeScale(1);
    RunFor(3);
    control.GetOutVehicle();
    EXPECT_FALSE(control.driving);
}

}  // namespace
}  // namespace hl
