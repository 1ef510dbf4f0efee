// The control-mode step the window takes as the person turns between the keys and the on-screen
// controls: it reaches the vehicle manager and the live cars and bikes, not the ones put away,
// and counts only what it changed, so a recording writes it only when it mattered.
#include <gtest/gtest.h>

#include "app/ScriptSteps.h"
#include "platform/kits/car/CarController.h"
#include "support/core/EngineTest.h"
#include "vehicles/BikeControl_MSK.h"
#include "vehicles/GameControl.h"

namespace hl {
namespace {

class ControlModeTest : public EngineTest {
protected:
    GameControl& control = Create("Managers").AddComponent<GameControl>();
    BikeControl_MSK& bike = Create("Bike").AddComponent<BikeControl_MSK>();
    CarController& car = Create("Car").AddComponent<CarController>();
    CarController& parked = [this]() -> CarController& {
        GameObject& o = Create("Parked");
        CarController& c = o.AddComponent<CarController>();
        c.controlMode = CarInputMode::touch;
        o.SetActive(false);
        return c;
    }();
};

TEST_F(ControlModeTest, ReachesTheManagerAndTheLiveVehiclesAndCountsWhatChanged) {
    control.controlMode = ControlMode::touch;
    bike.controlMode = ControlMode_MSK::touch;
    car.controlMode = CarInputMode::simple;
    EXPECT_EQ(ApplyControlMode(ControlModeChoice::simple, engine), 2);
    EXPECT_EQ(control.controlMode, ControlMode::simple);
    EXPECT_EQ(bike.controlMode, ControlMode_MSK::simple);
    EXPECT_EQ(car.controlMode, CarInputMode::simple);
    EXPECT_EQ(ApplyControlMode(ControlModeChoice::simple, engine), 0);
    EXPECT_EQ(parked.controlMode, CarInputMode::touch) << "a car put away keeps its mode";

    EXPECT_EQ(ApplyControlMode(ControlModeChoice::touch, engine), 3);
    EXPECT_EQ(control.controlMode, ControlMode::touch);
    EXPECT_EQ(bike.controlMode, ControlMode_MSK::touch);
    EXPECT_EQ(car.controlMode, CarInputMode::touch);
    car.SetEnabled(false);  // a car not handed to the player
    EXPECT_FALSE(PerformAction(ControlModeAction{ControlModeChoice::simple}, engine));
    EXPECT_EQ(car.controlMode, CarInputMode::touch);
    EXPECT_EQ(bike.controlMode, ControlMode_MSK::simple);
}

}  // namespace
}  // namespace hl
