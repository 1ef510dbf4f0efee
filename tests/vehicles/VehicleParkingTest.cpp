// Making the player's vehicles enterable and parking them through vehicle switching, the get-in
// marker, and the car's driver figure.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/ActivateVehicleInOut.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/CarComponents.h"
#include "vehicles/GetInGetOutHandler.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

// Each test hand-builds vehicles in a fresh gameplay scene, runs the operation under test, then
// reads the result from plain object state: the body's kinematic flag and whether the handle and
// marker are active. Because every warning lands in the trace recorder, a test can also check that
// an operation ran quietly or complained.
class VehicleParkingTest : public ::testing::Test {
protected:
    VehicleParkingTest() {
        engine.trace().AddSink(trace);
        engine.ResetScene("Gameplay");
        switcher = &Make("VehicleSwitching").AddComponent<VehicleSwitchingManager>();
    }

    GameObject& Make(std::string name) {
        return engine.activeScene().CreateObject(std::move(name));
    }
    struct Vehicle {
        GameObject* root;
        Rigidbody* body;
        GameObject* handle;
        GameObject* marker;
    };
    // Builds a vehicle that is not yet enterable: kinematic body, inactive handle, inactive
    // marker. Enterable is therefore false at the start, and a later true has to come from the
    // operation under test.
    Vehicle Parked(const std::string& name, bool withMarker = true, bool motorbike = false) {
        GameObject& root = Make(name);
        auto& body = root.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.SetKinematic(true);
        GameObject& handle = Make(name + "Handle");
        // The back link from handle to vehicle is what lets DisableVehicleGetInTrigger, which is
        // given only a handle, reach the marker held by the vehicle's entry component.
        handle.AddComponent<GetInGetOutHandler>().vehicle = &root;
        handle.SetActive(false);
        // Exactly one of the two parts components is added, so the handle can be found through
        // that one alone.
        if (motorbike)
            root.AddComponent<BikeComponents>().handleTrigger = &handle;
        else
            root.AddComponent<CarComponents>().handleTrigger = &handle;
        auto& entry = root.AddComponent<ActivateVehicleInOut>();
        GameObject* marker = nullptr;
        if (withMarker) {
            marker = &Make(name + "Marker");
            marker->SetActive(false);
            entry.GetinParticle = marker;
        }
        return {&root, &body, &handle, marker};
    }
    // A vehicle without a marker passes the third condition, so Custom below needs only a dynamic
    // body and an active handle.
    [[nodiscard]] static bool Enterable(const Vehicle& v) {
        return !v.body->isKinematic && v.handle->activeSelf() &&
               (!v.marker || v.marker->activeSelf());
    }
    // Scans everything recorded since the fixture was constructed, so one check at the end of a
    // test covers all its earlier calls.
    [[nodiscard]] bool Warned() const {
        for (const auto& event : trace.events)
            if (event.kind == "warning") return true;
        return false;
    }

    Engine engine;
    TraceRecorder trace;
    // Borrowed from the scene, which owns the component; it is valid only until the scene is
    // reset.
    VehicleSwitchingManager* switcher = nullptr;
};

TEST_F(VehicleParkingTest, EachGetInOperationMakesItsVehicleEnterable) {
    const Vehicle spawned = Parked("Spawned");
    const Vehicle gold = Parked("Gold");
    const Vehicle truck = Parked("Truck");
    const Vehicle custom = Parked("Custom", false);
    switcher->vehicles = {spawned.root};
    switcher->lamborghiniGold = gold.root;
    switcher->cashTruck = truck.root;

    switcher->GetInSpawnedVehicle();
    EXPECT_TRUE(Enterable(spawned));
    // Gold is still parked here, which shows that entering one vehicle leaves the others alone.
    EXPECT_FALSE(Enterable(gold));
    switcher->GetInLamborghiniGold();
    EXPECT_TRUE(Enterable(gold));
    // Calling by name also checks that the method can be reached through its string; the vehicle
    // argument below travels as a Ref inside a MethodArg.
    EXPECT_TRUE(switcher->CallMethod("GetInCashTruck"));
    EXPECT_TRUE(Enterable(truck));
    EXPECT_TRUE(
        switcher->CallMethod("GetInCustomVehicle", MethodArg(Ref<GameObject>(custom.root))));
    EXPECT_TRUE(Enterable(custom));
    EXPECT_FALSE(Warned());
}

TEST_F(VehicleParkingTest, ParkingUndoesWhatGettingInDid) {
    const Vehicle spawned = Parked("Spawned");
    const Vehicle other = Parked("Other");
    switcher->vehicles = {spawned.root};
    switcher->GetInSpawnedVehicle();
    // This vehicle is not in the switcher's list, so its own entry component makes it enterable.
    other.root->GetComponent<ActivateVehicleInOut>()->ActivateVehicleInTrigger();

    EXPECT_TRUE(switcher->CallMethod("OnGetOutSpawnedVehicle"));
    EXPECT_TRUE(spawned.body->isKinematic);
    EXPECT_FALSE(spawned.handle->activeSelf());
    EXPECT_TRUE(switcher->CallMethod("OnHideVehicle", MethodArg(Ref<GameObject>(other.root))));
    EXPECT_TRUE(other.body->isKinematic);
    EXPECT_FALSE(other.handle->activeSelf());
}

TEST_F(VehicleParkingTest, AMotorbikeIsEnteredAndParkedThroughTheHandleOfItsBikeParts) {
    const Vehicle bike = Parked("Bike", true, true);
    switcher->vehicles = {bike.root};
    switcher->GetInSpawnedVehicle();
    EXPECT_TRUE(Enterable(bike));
    switcher->OnGetOutSpawnedVehicle();
    EXPECT_TRUE(bike.body->isKinematic);
    EXPECT_FALSE(bike.handle->activeSelf());
    EXPECT_FALSE(Warned());
}

TEST_F(VehicleParkingTest, TouchingAHandleHidesOnlyAMarkerThatIsThere) {
    const Vehicle marked = Parked("Marked");
    const Vehicle plain = Parked("Plain", false);
    // Parked leaves the marker inactive, so it must be switched on first or the hiding could not
    // be seen.
    marked.marker->SetActive(true);
    switcher->DisableVehicleGetInTrigger(marked.handle);
    EXPECT_FALSE(marked.marker->activeSelf());
    switcher->DisableVehicleGetInTrigger(plain.handle);
    EXPECT_FALSE(Warned());
}

TEST_F(VehicleParkingTest, MissingPiecesAreWarnedAboutNotFollowed) {
    switcher->GetInSpawnedVehicle();  // no vehicles at all
    switcher->OnHideVehicle(nullptr);
    switcher->GetInCustomVehicle(&Make("NoEntry"));
    switcher->DisableVehicleGetInTrigger(&Make("NoHandler"));
    GameObject& bare = Make("Bare");
    // The body starts dynamic so that the kinematic flag checked below can only come from
    // OnHideVehicle.
    bare.AddComponent<Rigidbody>().SetKinematic(false);
    switcher->OnHideVehicle(&bare);  // no CarComponents: the body is parked, no handle to hide
    EXPECT_TRUE(bare.GetComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(Warned());
}

TEST_F(VehicleParkingTest, TheDriverFigureSitsOnlyWhileTheCarIsDriven) {
    GameObject& car = Make("Car");
    auto& parts = car.AddComponent<CarComponents>();
    GameObject& handle = Make("Handle");
    // Handle and seat differ in both position and yaw (90 against 10 degrees), so following the
    // wrong one fails both checks.
    handle.transform().SetPositionAndRotation({1, 0, 0}, Quaternion::Euler(0, 90, 0));
    GameObject& seat = Make("Seat");
    seat.transform().SetPositionAndRotation({0, 1, 2}, Quaternion::Euler(0, 10, 0));
    GameObject& driver = Make("Driver");
    parts.handleTrigger = &handle;
    parts.sitPoint = &seat.transform();
    parts.driver = &driver.transform();
    // The third pass puts the driver back in the seat after standing at the handle, so the figure
    // has to follow the flag both ways, not just once. One frame is enough for each change.
    for (const bool driving : {true, false, true}) {
        parts.driving = driving;
        engine.Frame(1.0 / 60);
        const Transform& place = driving ? seat.transform() : handle.transform();
        EXPECT_EQ(driver.transform().position(), place.position()) << driving;
        EXPECT_EQ(driver.transform().rotation(), place.rotation()) << driving;
    }
}

}  // namespace
}  // namespace hl
