// The car tests' world: the drivable car and its touch layer exactly as the content fragments
// give them, on a flat ground box, loaded through the scene loader and stepped one physics step
// per frame.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneFile.h"
#include "platform/kits/car/CarController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Clock.h"
#include "support/SceneFixtures.h"
#include "support/ScratchDir.h"

namespace hl::test {

inline nlohmann::json CarFragment(const std::string& file) {
    return nlohmann::json::parse(ReadFile(TestDataDir() / "kits" / "car" / file));
}

// A scene with a 2 km ground box whose top is at y = 0, the car under "Vehicles" and its touch
// layer under "Canvas", as the game's scenes place them. The tyres' squeals are declared with the
// lengths of their generated files.
inline std::string CarSceneText(const nlohmann::json& extraObjects = nlohmann::json::array()) {
    nlohmann::json scene;
    scene["assets"]["audio"] =
        nlohmann::json::array({{{"name", "TyreSquealStreet"}, {"length", 1.5}},
                               {{"name", "TyreSquealGround"}, {"length", 1.5}}});
    scene["objects"] = nlohmann::json::array(
        {{{"name", "World"},
          {"children",
           {{{"name", "Ground"},
             {"position", {0, -0.5, 0}},
             {"components",
              {{{"type", "BoxCollider"}, {"fields", {{"size", {2000, 1, 2000}}}}}}}}}}},
         {{"name", "Vehicles"}, {"children", {CarFragment("car-object.json")}}},
         {{"name", "Canvas"}, {"children", {CarFragment("car-canvas.json")}}}});
    for (const auto& o : extraObjects) scene["objects"].push_back(o);
    return scene.dump();
}

class CarSceneTest : public ::testing::Test {
protected:
    static constexpr double kStep = Clock::kFixedDeltaTime;

    explicit CarSceneTest(const nlohmann::json& extraObjects = nlohmann::json::array())
        : engine({.scenes = ContentScenes(content.path())}) {
        content.AddScene("Drive", CarSceneText(extraObjects));
        engine.LoadScene("Drive");
        carObject = GameObject::Find("Vehicles/Sedan");
        if (!carObject) throw std::runtime_error("the car fragment did not load");
        car = carObject->GetComponent<CarController>();
        body = carObject->GetComponent<Rigidbody>();
    }
    ~CarSceneTest() override { ReleaseAxes(); }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kStep);
    }
    void Seconds(double seconds) { Steps(static_cast<int>(seconds / kStep + 0.5)); }
    // What DriveVehicle does once the player sits: the car is handed over and its engine runs.
    void HandOver() {
        car->StartEngine();
        car->SetEnabled(true);
    }
    void Axes(double vertical, double horizontal = 0, bool jump = false) {
        engine.input().SetAxis("Vertical", vertical);
        engine.input().SetAxis("Horizontal", horizontal);
        engine.input().SetButton("Jump", jump);
    }
    void ReleaseAxes() { Axes(0, 0, false); }
    // Full throttle until the car reaches `kmh` (or `limit` seconds pass).
    void SpeedUpTo(double kmh, double limit = 20) {
        Axes(1);
        for (double t = 0; t < limit && car->speed < kmh; t += kStep) Steps(1);
        Axes(0);
    }
    [[nodiscard]] Vector3 position() const { return carObject->transform().position(); }
    [[nodiscard]] Vector3 forward() const { return carObject->transform().forward(); }
    [[nodiscard]] WheelCollider& Wheel(const char* name) const {
        return *GameObject::Find(std::string("Vehicles/Sedan/Wheels/") + name)
                    ->GetComponent<WheelCollider>();
    }

    SceneScratch content;
    Engine engine;
    GameObject* carObject = nullptr;
    CarController* car = nullptr;
    Rigidbody* body = nullptr;
};

}  // namespace hl::test
