// The car's touch layer as the content gives it: each hold button reaches the car's touch input,
// the layer drives the car set on it or else the car handed to the player, and hiding the layer
// lets go of everything.
#include <gtest/gtest.h>

#include "platform/kits/car/CarScene.h"
#include "platform/kits/car/CarTouchControls.h"
#include "platform/ui/HoldButton.h"

namespace hl::test {
namespace {

class CarTouchControlsTest : public CarSceneTest {
protected:
    CarTouchControlsTest() {
        layer = GameObject::Find("Canvas")->FindChild("CarCanvas");
        layer->SetActive(true);
        controls = layer->GetComponent<CarTouchControls>();
        car->controlMode = CarInputMode::touch;
        HandOver();
    }
    HoldButton& ButtonOf(const char* name) const {
        return *layer->FindChild(name)->GetComponent<HoldButton>();
    }
    // The car's touch input as its next physics step reads it.
    void Read() { Steps(1); }

    GameObject* layer = nullptr;
    CarTouchControls* controls = nullptr;
};

TEST_F(CarTouchControlsTest, EachButtonReachesTheCarsTouchInput) {
    struct Case {
        const char* button;
        double throttle;
        double steer;
        bool handBrake;
    };
    const Case cases[] = {
        {"Accelerate", 1, 0, false}, {"Brake", -1, 0, false},   {"Left", 0, -1, false},
        {"Right", 0, 1, false},      {"HandBrake", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ButtonOf(c.button).Press());
        Read();
        EXPECT_EQ(car->throttleInput(), c.throttle);
        EXPECT_EQ(car->steerInput(), c.steer);
        EXPECT_EQ(car->handBrakeInput(), c.handBrake);
        ASSERT_TRUE(ButtonOf(c.button).Release());
        Read();
        EXPECT_EQ(car->throttleInput(), 0);
        EXPECT_EQ(car->steerInput(), 0);
        EXPECT_FALSE(car->handBrakeInput());
    }
}

TEST_F(CarTouchControlsTest, BothArrowsOrBothPedalsCancelOut) {
    ButtonOf("Left").Press();
    ButtonOf("Right").Press();
    ButtonOf("Accelerate").Press();
    ButtonOf("Brake").Press();
    Read();
    EXPECT_EQ(car->steerInput(), 0);
    EXPECT_EQ(car->throttleInput(), 0);
    ButtonOf("Left").Release();
    ButtonOf("Brake").Release();
    Read();
    EXPECT_EQ(car->steerInput(), 1);
    EXPECT_EQ(car->throttleInput(), 1);
}

TEST_F(CarTouchControlsTest, WithoutACarSetItDrivesOnlyTheCarHandedToThePlayer) {
    // A second car, parked: its controller is switched off, so the layer leaves it alone.
    GameObject& parked = engine.activeScene().CreateObject("Parked");
    auto& other = parked.AddComponent<CarController>();
    other.controlMode = CarInputMode::touch;
    other.StartEngine();
    other.SetEnabled(false);
    ButtonOf("Accelerate").Press();
    other.SetEnabled(true);
    Read();
    EXPECT_EQ(car->throttleInput(), 1);
    EXPECT_EQ(other.throttleInput(), 0);
    // Set by code, the layer drives that car, even one not handed over yet.
    ButtonOf("Accelerate").Release();
    controls->SetCar(&parked);
    ButtonOf("Right").Press();
    Read();
    EXPECT_EQ(other.steerInput(), 1);
    EXPECT_EQ(car->steerInput(), 0);
}

TEST_F(CarTouchControlsTest, HidingTheLayerLetsGoOfTheCar) {
    ButtonOf("Accelerate").Press();
    ButtonOf("HandBrake").Press();
    Read();
    ASSERT_EQ(car->throttleInput(), 1);
    layer->SetActive(false);
    Read();
    EXPECT_EQ(car->throttleInput(), 0);
    EXPECT_FALSE(car->handBrakeInput());
}

TEST_F(CarTouchControlsTest, AnObjectWithoutACarWarnsAndTheLayerKeepsToThePlayersCar) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    controls->SetCar(&engine.activeScene().CreateObject("Lamp"));
    bool warned = false;
    for (const TraceEvent& e : recorder.events) warned = warned || e.kind == "warning";
    EXPECT_TRUE(warned);
    engine.trace().RemoveSink(recorder);
    ButtonOf("Accelerate").Press();
    Read();
    EXPECT_EQ(car->throttleInput(), 1);
}

}  // namespace
}  // namespace hl::test
