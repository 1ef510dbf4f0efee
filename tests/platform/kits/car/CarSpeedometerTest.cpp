// The speed readout over the car kit's own car: whole km/h of the controller's speed on the label
// and the gauge filled against the top speed, for the car set on it or else the car handed to
// the player, and nothing but a zero while no car is driven.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/kits/car/CarScene.h"
#include "platform/kits/car/CarSpeedometer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hl::test {
namespace {

class CarSpeedometerTest : public CarSceneTest {
protected:
    CarSpeedometerTest() {
        Seconds(2);  // the car settles on its springs
        GameObject& dashboard = engine.activeScene().CreateObject("Dashboard");
        label = &engine.activeScene().CreateObject("Speed", &dashboard).AddComponent<Text>();
        fill = &engine.activeScene().CreateObject("Gauge", &dashboard).AddComponent<Image>();
        meter = &dashboard.AddComponent<CarSpeedometer>();
        meter->speedText = label;
        meter->gauge = fill;
    }
    // The readout may run before the car's own late update, one physics step behind it.
    void ExpectShows(double kmh) const {
        EXPECT_NEAR(std::stod(label->text()), std::trunc(kmh), 1) << label->text();
        EXPECT_NEAR(fill->fillAmount(), kmh / car->topSpeed, 1 / car->topSpeed);
    }

    Text* label = nullptr;
    Image* fill = nullptr;
    CarSpeedometer* meter = nullptr;
};

TEST_F(CarSpeedometerTest, ShowsTheSetCarsSpeedInWholeKmhAndFillsTheGaugeToTheTopSpeed) {
    meter->car = car;
    HandOver();
    for (const double target : {20.0, 55.0, 90.0}) {
        SCOPED_TRACE(target);
        SpeedUpTo(target);
        Steps(1);
        ASSERT_GT(car->speed, target - 1);
        ExpectShows(car->speed);
    }
    Axes(-1);  // brake to a standstill
    for (int i = 0; i < 600 && car->speed > 0.5; ++i) Steps(1);
    Axes(0);
    Steps(1);
    EXPECT_EQ(label->text(), "0");
    EXPECT_LT(fill->fillAmount(), 0.01);
}

TEST_F(CarSpeedometerTest, WithoutACarItShowsTheCarHandedToThePlayerAndZeroWhileThereIsNone) {
    Steps(1);
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(meter->shownCar(), nullptr) << "the parked car is not handed over yet";
    HandOver();
    SpeedUpTo(40);
    Steps(1);
    EXPECT_EQ(meter->shownCar(), car);
    ExpectShows(car->speed);
    EXPECT_NE(label->text(), "0");
    car->SetEnabled(false);  // the player gets out while it rolls
    Steps(1);
    EXPECT_EQ(label->text(), "0");
    EXPECT_EQ(fill->fillAmount(), 0);
}

TEST_F(CarSpeedometerTest, WithNothingToShowOnItWarnsOnce) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    engine.activeScene().CreateObject("Bare").AddComponent<CarSpeedometer>().car = car;
    Steps(5);
    engine.trace().RemoveSink(recorder);
    int warnings = 0;
    for (const TraceEvent& e : recorder.events) warnings += e.kind == "warning";
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace hl::test
