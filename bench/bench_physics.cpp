// What a physics step costs: a frame of exactly one fixed step in a scene of 50 dynamic bodies
// tumbling over a floor among 40 trigger volumes, in a scene of a two-wheeled, bike-like body
// riding circles on a ground box, and in one of the game's whole motorbike controller riding
// circles at throttle, each against the same frame in a world with nothing in it, measured in
// interleaved rounds of the same process.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "BenchSupport.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Clock.h"
#include "vehicles/BikeControl_MSK.h"

namespace {

constexpr int kBodies = 50;
constexpr int kVolumes = 40;
constexpr int kRounds = 10;
constexpr int kWarmUpSteps = 100;
constexpr double kStep = hl::Clock::kFixedDeltaTime;

using bench::Best;
using bench::NanosPerIteration;
using bench::Verdict;

Best emptyStepNs, busyStepNs, bikeStepNs, motorbikeStepNs;

// Counts what the volumes hear, so the run can tell the callbacks were really sent.
class BenchVolume final : public hl::Component {
    HL_COMPONENT(BenchVolume)
    void OnTriggerEnter(hl::Collider&) override { ++calls; }
    void OnTriggerStay(hl::Collider&) override { ++calls; }
    void OnTriggerExit(hl::Collider&) override { ++calls; }
    std::uint64_t calls = 0;
};

// Balls and crates dropped in a grid onto a walled floor; each gets a sideways kick every few
// seconds of game time so the pile keeps moving instead of settling.
class BenchKicker final : public hl::Component {
    HL_COMPONENT(BenchKicker)
    void FixedUpdate() override {
        if (++steps % 150 != 0) return;
        auto* body = GetComponent<hl::Rigidbody>();
        const double side = (steps / 150) % 2 == 0 ? 1 : -1;
        body->AddForce({3 * side, 4, 1.5 * side}, hl::ForceMode::VelocityChange);
    }
    std::uint64_t steps = 0;
};

void Wall(hl::Scene& scene, const hl::Vector3& position, const hl::Vector3& size) {
    hl::GameObject& wall = scene.CreateObject("Wall");
    wall.transform().SetPosition(position);
    wall.AddComponent<hl::BoxCollider>().size = size;
}

void BuildBusyScene(hl::Scene& scene) {
    Wall(scene, {0, -0.5, 0}, {20, 1, 20});
    Wall(scene, {-10.5, 2, 0}, {1, 4, 20});
    Wall(scene, {10.5, 2, 0}, {1, 4, 20});
    Wall(scene, {0, 2, -10.5}, {20, 4, 1});
    Wall(scene, {0, 2, 10.5}, {20, 4, 1});
    for (int i = 0; i < kBodies; ++i) {
        hl::GameObject& thing = scene.CreateObject("Body");
        thing.transform().SetPosition(
            {-8.0 + 1.6 * (i % 10), 1.0 + 1.2 * (i / 10), -4.0 + (i % 7)});
        if (i % 2 == 0)
            thing.AddComponent<hl::SphereCollider>().radius = 0.4;
        else
            thing.AddComponent<hl::BoxCollider>().size = {0.7, 0.7, 0.7};
        thing.AddComponent<hl::Rigidbody>().mass = 1 + i % 3;
        auto& kicker = thing.AddComponent<BenchKicker>();
        kicker.steps = static_cast<std::uint64_t>(i * 3);
    }
    for (int v = 0; v < kVolumes; ++v) {
        hl::GameObject& volume = scene.CreateObject("Volume");
        volume.transform().SetPosition({-9.0 + 2.25 * (v % 8), 0.75, -8.0 + 4.0 * (v / 8)});
        auto& box = volume.AddComponent<hl::BoxCollider>();
        box.size = {1.5, 1.5, 1.5};
        box.isTrigger = true;
        volume.AddComponent<BenchVolume>();
    }
}

// Holds the bike near 6 m/s on a steady lean-free turn, so every step has the tyres working.
class BenchRider final : public hl::Component {
    HL_COMPONENT(BenchRider)
    void FixedUpdate() override {
        const double speed = GetComponent<hl::Rigidbody>()->velocity.magnitude();
        rear->motorTorque = speed < 6 ? 150 : 0;
        front->steerAngle = 8;
    }
    hl::WheelCollider* front = nullptr;
    hl::WheelCollider* rear = nullptr;
};

hl::WheelCollider& Wheel(hl::Scene& scene, hl::GameObject& bike, const hl::Vector3& mount) {
    hl::GameObject& object = scene.CreateObject("Wheel", &bike);
    object.transform().SetLocalPosition(mount);
    auto& wheel = object.AddComponent<hl::WheelCollider>();
    wheel.radius = 0.3;
    wheel.suspensionDistance = 0.2;
    return wheel;
}

hl::Rigidbody& BuildBikeScene(hl::Scene& scene) {
    hl::GameObject& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5, 0});
    ground.AddComponent<hl::BoxCollider>().size = {200, 1, 200};
    hl::GameObject& bike = scene.CreateObject("Bike");
    bike.transform().SetPosition({0, 0.45, 0});
    bike.AddComponent<hl::BoxCollider>().size = {0.4, 0.5, 1.8};
    auto& body = bike.AddComponent<hl::Rigidbody>();
    body.mass = 250;
    // Upright as a rider would hold it.
    body.constraints = hl::kFreezeRotationX | hl::kFreezeRotationZ;
    auto& rider = bike.AddComponent<BenchRider>();
    rider.front = &Wheel(scene, bike, {0, 0, 0.75});
    rider.rear = &Wheel(scene, bike, {0, 0, -0.75});
    return body;
}

// The game's motorbike: its controller with both wheels, body model and handlebar, ridden with
// the throttle open and the bars turned a little, so it circles on the ground box.
hl::BikeControl_MSK& BuildMotorbikeScene(hl::Engine& engine, hl::Scene& scene) {
    // 100 m across: rays against much longer boxes come back centimetres off, which the
    // suspension would ride as bumps.
    hl::GameObject& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5, 0});
    ground.AddComponent<hl::BoxCollider>().size = {100, 1, 100};
    hl::GameObject& bike = scene.CreateObject("Motorbike");
    bike.SetActive(false);
    bike.transform().SetPosition({0, 0.7, 0});
    bike.AddComponent<hl::BoxCollider>().size = {0.4, 0.4, 1.6};
    bike.AddComponent<hl::Rigidbody>().mass = 250;
    auto& control = bike.AddComponent<hl::BikeControl_MSK>();
    control.activeControl = true;
    control.bikeWheels.setting.Weight = 100;
    control.bikeSetting.LimitForwardSpeed = 30;
    control.bikeSetting.MainBody = &scene.CreateObject("MainBody", &bike).transform();
    control.bikeSetting.bikeSteer = &scene.CreateObject("Handlebar", &bike).transform();
    auto axle = [&](const char* name, double z) -> hl::Transform& {
        hl::GameObject& object = scene.CreateObject(name, &bike);
        object.transform().SetLocalPosition({0, -0.3, z});
        return object.transform();
    };
    hl::ConnectWheel& wheels = control.bikeWheels.wheels;
    wheels.AxleFront = &axle("AxleFront", 0.7);
    wheels.AxleBack = &axle("AxleBack", -0.7);
    wheels.wheelFront =
        &scene.CreateObject("FrontWheel", &wheels.AxleFront->gameObject()).transform();
    wheels.wheelBack = &scene.CreateObject("BackWheel", &wheels.AxleBack->gameObject()).transform();
    bike.SetActive(true);
    engine.input().SetAxis("Vertical", 1);
    engine.input().SetAxis("Horizontal", 0.3);
    return control;
}

void BM_EmptyPhysicsStep(benchmark::State& state) {
    hl::Engine engine;
    engine.ResetScene("Bench");
    hl::PhysicsWorld& world = hl::PhysicsWorld::Of(engine);
    for (int i = 0; i < kWarmUpSteps; ++i) engine.Frame(kStep);
    emptyStepNs.Add(NanosPerIteration(state, [&] { engine.Frame(kStep); }));
    if (world.colliderCount() != 0) state.SkipWithError("the empty world is not empty");
}

void BM_BusyPhysicsStep(benchmark::State& state) {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    BuildBusyScene(scene);
    hl::PhysicsWorld& world = hl::PhysicsWorld::Of(engine);
    for (int i = 0; i < kWarmUpSteps; ++i) engine.Frame(kStep);
    std::uint64_t before = 0;
    for (const auto& root : scene.rootObjects())
        if (auto* v = root->GetComponent<BenchVolume>()) before += v->calls;
    const double ns = NanosPerIteration(state, [&] { engine.Frame(kStep); });
    std::uint64_t after = 0;
    for (const auto& root : scene.rootObjects())
        if (auto* v = root->GetComponent<BenchVolume>()) after += v->calls;
    if (world.bodyCount() != kBodies || after == before) {
        state.SkipWithError("the busy scene did not run as set up");
        return;
    }
    busyStepNs.Add(ns);
    state.counters["contacts"] = static_cast<double>(world.contactCount());
    if (emptyStepNs.measured()) state.counters["ratio_to_empty_step"] = ns / emptyStepNs.ns;
}

void BM_BikePhysicsStep(benchmark::State& state) {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    hl::Rigidbody& body = BuildBikeScene(scene);
    hl::PhysicsWorld& world = hl::PhysicsWorld::Of(engine);
    for (int i = 0; i < kWarmUpSteps; ++i) engine.Frame(kStep);
    const double ns = NanosPerIteration(state, [&] { engine.Frame(kStep); });
    if (world.wheelCount() != 2 || body.velocity.magnitude() < 1) {
        state.SkipWithError("the bike did not ride as set up");
        return;
    }
    bikeStepNs.Add(ns);
    if (emptyStepNs.measured()) state.counters["ratio_to_empty_step"] = ns / emptyStepNs.ns;
}

void BM_MotorbikePhysicsStep(benchmark::State& state) {
    hl::Engine engine;
    hl::Scene& scene = engine.ResetScene("Bench");
    hl::BikeControl_MSK& bike = BuildMotorbikeScene(engine, scene);
    hl::PhysicsWorld& world = hl::PhysicsWorld::Of(engine);
    for (int i = 0; i < kWarmUpSteps; ++i) engine.Frame(kStep);
    const double ns = NanosPerIteration(state, [&] { engine.Frame(kStep); });
    if (world.wheelCount() != 2 || bike.speed < 2.7 || !bike.grounded) {
        state.SkipWithError("the motorbike did not ride as set up");
        return;
    }
    motorbikeStepNs.Add(ns);
    if (emptyStepNs.measured()) state.counters["ratio_to_empty_step"] = ns / emptyStepNs.ns;
}

HL_REFLECT(BenchVolume, Component) {}
HL_REFLECT(BenchKicker, Component) {}
HL_REFLECT(BenchRider, Component) {}

}  // namespace

int main(int argc, char** argv) {
    bench::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bench::RegisterRounds(
        kRounds,
        {
            {"empty_physics_step", BM_EmptyPhysicsStep, 20'000},
            {"busy_physics_step", BM_BusyPhysicsStep, 2'000, benchmark::kMicrosecond},
            {"bike_physics_step", BM_BikePhysicsStep, 5'000, benchmark::kMicrosecond},
            {"motorbike_physics_step", BM_MotorbikePhysicsStep, 5'000, benchmark::kMicrosecond},
        });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!emptyStepNs.measured() || !busyStepNs.measured() || !bikeStepNs.measured() ||
        !motorbikeStepNs.measured()) {
        std::printf("physics step: not measured FAILED\n");
        return 1;
    }
    const double busy = busyStepNs.ns / emptyStepNs.ns;
    // Measured near 700x (about 0.3 ms against 0.4 us); 2000x keeps a busy step under a
    // millisecond, a twentieth of the 20 ms of game time it simulates, on such a machine.
    constexpr double kBusyBudget = 2000;
    std::printf(
        "physics step with %d dynamic bodies and %d trigger volumes: %.1f us vs %.3f us for an "
        "empty world = %.0fx (budget <= %.0fx) %s\n",
        kBodies, kVolumes, busyStepNs.ns / 1000, emptyStepNs.ns / 1000, busy, kBusyBudget,
        Verdict(busy <= kBusyBudget));
    const double bike = bikeStepNs.ns / emptyStepNs.ns;
    // Measured near 13x (5 us against 0.39 us): a body, two colliders and two ground rays. 100x
    // still leaves a bike step far under a millisecond on such a machine.
    constexpr double kBikeBudget = 100;
    std::printf(
        "physics step of a two-wheeled bike on a ground box: %.2f us vs %.3f us for an empty "
        "world = %.1fx (budget <= %.0fx) %s\n",
        bikeStepNs.ns / 1000, emptyStepNs.ns / 1000, bike, kBikeBudget,
        Verdict(bike <= kBikeBudget));
    const double motorbike = motorbikeStepNs.ns / emptyStepNs.ns;
    // A riding step: the controller's input, gearbox, wheel loop and per-frame lean, its two wheels
    // (one closest-hit ray each, exact against the ground box) and one moving body in Bullet.
    constexpr double kMotorbikeBudget = 5;
    std::printf(
        "physics step of the motorbike controller riding on a ground box: %.2f us vs %.3f us for "
        "an empty world = %.1fx (budget <= %.0fx) %s\n",
        motorbikeStepNs.ns / 1000, emptyStepNs.ns / 1000, motorbike, kMotorbikeBudget,
        Verdict(motorbike <= kMotorbikeBudget));
    return busy <= kBusyBudget && bike <= kBikeBudget && motorbike <= kMotorbikeBudget ? 0 : 1;
}
