// The car and its touch layer as content fragments: they pass the scene checks and load with
// every reference wired, the car parked (controller switched off, engine off) until handed over.
#include <gtest/gtest.h>

#include <string>

#include "platform/kits/car/CarScene.h"
#include "platform/kits/car/CarTouchControls.h"
#include "platform/kits/car/WheelSkidmarks.h"
#include "platform/ui/HoldButton.h"
#include "vehicles/CarComponents.h"

namespace hl::test {
namespace {

// Checks the car and touch layer fragments in two ways. The first test writes the scene to a
// scratch folder and runs the content checks on it without starting an engine. The fixture's tests
// load the same scene and compare references in the live objects with the objects found by path or
// name.
TEST(CarFragmentsTest, TheyPassTheSceneChecks) {
    SceneScratch content;
    content.AddScene("Drive", CarSceneText());
    const auto issues = CheckContent(content.path());
    // Each issue is reported as its own failure, so one run shows the text of them all.
    for (const auto& issue : issues) ADD_FAILURE() << issue.ToString();
    EXPECT_TRUE(issues.empty());
}

class CarFragmentsLoadTest : public CarSceneTest {};

TEST_F(CarFragmentsLoadTest, TheCarLoadsParkedWithItsWheelsAndEntryPartsWired) {
    ASSERT_NE(car, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(car->enabled());
    EXPECT_FALSE(car->isEngineRunning());
    // Comparing addresses with the wheel found by path catches a left and right, or front and
    // rear, mix-up that a null check would let through.
    EXPECT_EQ(car->frontLeftWheel.get(), &Wheel("FrontLeft"));
    EXPECT_EQ(car->frontRightWheel.get(), &Wheel("FrontRight"));
    EXPECT_EQ(car->rearLeftWheel.get(), &Wheel("RearLeft"));
    EXPECT_EQ(car->rearRightWheel.get(), &Wheel("RearRight"));
    for (const char* w : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
        SCOPED_TRACE(w);
        EXPECT_NE(Wheel(w).GetComponent<WheelSkidmarks>(), nullptr);
        // Each wheel must have found the car's own body, the one the controller test measures
        // speed on.
        EXPECT_EQ(Wheel(w).attachedRigidbody(), body);
    }
    auto* parts = carObject->GetComponent<CarComponents>();
    ASSERT_NE(parts, nullptr);
    // Must stop the test when null, since the next line reads the tag through it.
    ASSERT_NE(parts->handleTrigger.get(), nullptr);
    EXPECT_EQ(parts->handleTrigger->tag(), "HandleTrigger");
    EXPECT_NE(parts->door.get(), nullptr);
    EXPECT_NE(parts->sitPoint.get(), nullptr);
}

TEST_F(CarFragmentsLoadTest, EveryTouchButtonIsBoundToTheLayer) {
    GameObject* layer = GameObject::Find("Canvas")->FindChild("CarCanvas");
    ASSERT_NE(layer, nullptr);
    auto* controls = layer->GetComponent<CarTouchControls>();
    ASSERT_NE(controls, nullptr);
    for (const char* name : {"Accelerate", "Brake", "Left", "Right", "HandBrake"}) {
        SCOPED_TRACE(name);
        GameObject* button = layer->FindChild(name);
        ASSERT_NE(button, nullptr);
        auto* hold = button->GetComponent<HoldButton>();
        ASSERT_NE(hold, nullptr);
        // Exactly one binding each way: a second would call the layer twice for one press. The
        // assertion also guards the [0] lookups below.
        ASSERT_EQ(hold->onPress.size(), 1u);
        ASSERT_EQ(hold->onRelease.size(), 1u);
        EXPECT_EQ(hold->onPress[0].target.get(), controls);
        EXPECT_EQ(hold->onRelease[0].target.get(), controls);
        // Press and release must name the same method on the layer, so a button released through
        // another button's method fails here.
        EXPECT_EQ(hold->onPress[0].method, hold->onRelease[0].method);
    }
}

}  // namespace
}  // namespace hl::test
