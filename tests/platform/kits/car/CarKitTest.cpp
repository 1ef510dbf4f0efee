// The car kit's stand-ins as scenes and bindings reach them: through their type tables.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/car/CarCamera.h"
#include "platform/kits/car/CarController.h"

namespace hl {
namespace {

// Calls the car controller and camera by method name, as data-driven callers do, and checks the
// resulting state. The constructor resets the scene first, so Make has an active one to create
// objects in.
class CarKitTest : public ::testing::Test {
protected:
    CarKitTest() { engine.ResetScene("Gameplay"); }
    GameObject& Make(const char* name) { return engine.activeScene().CreateObject(name); }

    Engine engine;
};

TEST_F(CarKitTest, TheEngineIsSwitchedByName) {
    auto& car = Make("Car").AddComponent<CarController>();
    ASSERT_TRUE(car.CallMethod("StartEngine"));
    EXPECT_TRUE(car.isEngineRunning());
    ASSERT_TRUE(car.CallMethod("StopEngine"));
    EXPECT_FALSE(car.isEngineRunning());
}

TEST_F(CarKitTest, TheCameraFollowsTheCarItIsGivenAndNoneOnceTheCarIsGone) {
    GameObject& car = Make("Car");
    auto& camera = Make("CarCamera").AddComponent<CarCamera>();
    // The argument goes in as a reference to the game object, while the camera keeps that object's
    // transform as its target.
    ASSERT_TRUE(camera.CallMethod("SetTarget", Ref<GameObject>(&car)));
    EXPECT_EQ(camera.target.get(), &car.transform());
    Destroy(&car);
    // A frame passes after Destroy, and then the camera's reference must read as null instead of
    // pointing at the old transform.
    engine.Frame(1.0 / 60);
    EXPECT_EQ(camera.target.get(), nullptr);
    // The target is already null here, so another is set first; otherwise clearing it would prove
    // nothing.
    camera.SetTarget(&Make("Other"));
    camera.SetTarget(nullptr);
    EXPECT_EQ(camera.target.get(), nullptr);
}

}  // namespace
}  // namespace hl
