// What the wheels add to a physics step: a frame of exactly one fixed step with a two-wheeled,
// bike-like body riding circles on a ground box, against the same frame in a world with nothing
// in it, measured in interleaved rounds of the same process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Clock.h"

namespace {

constexpr int kRounds = 10;
constexpr int kWarmUpSteps = 100;
constexpr double kStep = hl::Clock::kFixedDeltaTime;

using bench::Best;
using bench::NanosPerIteration;
using bench::Verdict;

Best emptyStepNs, bikeStepNs;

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

void BM_EmptyPhysicsStep(benchmark::State& state) {
    hl::Engine engine;
    engine.ResetScene("Bench");
    hl::PhysicsWorld& world = hl::PhysicsWorld::Of(engine);
    for (int i = 0; i < kWarmUpSteps; ++i) engine.Frame(kStep);
    emptyStepNs.Add(NanosPerIteration(state, [&] { engine.Frame(kStep); }));
    if (world.colliderCount() != 0) state.SkipWithError("the empty world is not empty");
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

HL_REFLECT(BenchRider, Component) {}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Rounds interleave subject and baseline, so a slow spell of the machine hits both.
    for (int round = 1; round <= kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("empty_physics_step" + suffix).c_str(), BM_EmptyPhysicsStep)
            ->Iterations(20'000);
        benchmark::RegisterBenchmark(("bike_physics_step" + suffix).c_str(), BM_BikePhysicsStep)
            ->Iterations(5'000)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!emptyStepNs.measured() || !bikeStepNs.measured()) {
        std::printf("bike physics step: not measured FAILED\n");
        return 1;
    }
    const double ratio = bikeStepNs.ns / emptyStepNs.ns;
    // Measured near 13x (5 us against 0.39 us): a body, two colliders and two ground rays. 100x
    // still leaves a bike step far under a millisecond on such a machine.
    constexpr double kBudget = 100;
    std::printf(
        "physics step of a two-wheeled bike on a ground box: %.2f us vs %.3f us for an empty "
        "world = %.1fx (budget <= %.0fx) %s\n",
        bikeStepNs.ns / 1000, emptyStepNs.ns / 1000, ratio, kBudget, Verdict(ratio <= kBudget));
    return ratio <= kBudget ? 0 : 1;
}
