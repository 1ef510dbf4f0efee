// The fixture of the engine tests: a fresh engine with an empty loaded scene, a probe log that
// outlives it (so teardown callbacks land somewhere), and shorthands for objects and frames.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/core/LifecycleProbe.h"
#include "support/core/ProbeLog.h"

namespace hl {

class EngineTest : public ::testing::Test {
protected:
    // A frame length that adds up exactly in binary, so due times fall on known frames.
    static constexpr double kFrame = 0.25;

    GameObject& Create(std::string name, GameObject* parent = nullptr) {
        return engine.activeScene().CreateObject(std::move(name), parent);
    }
    // An object with a probe; the probe logs its Awake at once when the object is active.
    LifecycleProbe& Probed(std::string name, GameObject* parent = nullptr) {
        return Create(std::move(name), parent).AddComponent<LifecycleProbe>();
    }
    void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) engine.Frame(seconds);
    }

    ProbeLog log;
    Engine engine;
};

}  // namespace hl
