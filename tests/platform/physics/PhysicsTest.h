// The fixture of the physics tests: an engine whose frames are one fixed step long, and
// shorthands for bodies and colliders.
#pragma once

#include <string>

#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ContactProbe.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/time/Clock.h"
#include "support/core/EngineTest.h"

namespace hl {

class PhysicsTest : public EngineTest {
protected:
    static constexpr double kStep = Clock::kFixedDeltaTime;

    // Frames of exactly one physics step each.
    void Steps(int count) { Frames(count, kStep); }

    GameObject& At(std::string name, const Vector3& position) {
        GameObject& object = Create(std::move(name));
        object.transform().SetPosition(position);
        return object;
    }
    BoxCollider& Box(GameObject& object, const Vector3& size, bool trigger = false) {
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    SphereCollider& Ball(GameObject& object, double radius, bool trigger = false) {
        auto& ball = object.AddComponent<SphereCollider>();
        ball.radius = radius;
        ball.isTrigger = trigger;
        return ball;
    }
    Rigidbody& Body(GameObject& object, bool kinematic = false, bool gravity = true) {
        auto& body = object.AddComponent<Rigidbody>();
        body.isKinematic = kinematic;
        body.useGravity = gravity;
        return body;
    }
    ContactProbe& Probe(GameObject& object) { return object.AddComponent<ContactProbe>(); }
    // A 20 m wide floor whose top is at y = 0.
    GameObject& Floor() {
        GameObject& floor = At("Floor", {0, -0.5, 0});
        Box(floor, {20, 1, 20});
        return floor;
    }
};

}  // namespace hl
