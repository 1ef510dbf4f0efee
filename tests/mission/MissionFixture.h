// The fixture of the mission tests: a fresh engine with an empty "Gameplay" scene, a trace
// recorder, frames on an exact binary grid, and the class-wide mission state put back to a fresh
// program start before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/CheckAI.h"
#include "menu/SettingsManager.h"
#include "mission/EnemySpawnManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "shared/GameMode.h"

namespace hl::test {

class MissionTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64;  // adds up exactly, so due times land on frames

    MissionTest() {
        engine.trace().AddSink(trace);
        engine.ResetScene("Gameplay");
    }

    [[nodiscard]] Scene& scene() const { return engine.activeScene(); }

    GameObject& Create(std::string name, GameObject* parent = nullptr,
                       Vector3 position = Vector3::zero) {
        GameObject& object = scene().CreateObject(std::move(name), parent);
        object.transform().SetPosition(position);
        return object;
    }
    // An object that stays inactive until the test has configured its components.
    GameObject& CreateInactive(std::string name, GameObject* parent = nullptr) {
        GameObject& object = Create(std::move(name), parent);
        object.SetActive(false);
        return object;
    }
    GameObject& Template(std::string name) {
        return scene().AddTemplate(std::make_unique<GameObject>(std::move(name)));
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
    [[nodiscard]] static double Now() { return Time::unscaledTime(); }

    [[nodiscard]] std::vector<GameObject*> RootsNamed(std::string_view name) const {
        std::vector<GameObject*> out;
        for (const auto& root : scene().rootObjects())
            if (root->name() == name) out.push_back(root.get());
        return out;
    }
    [[nodiscard]] std::vector<const TraceEvent*> Events(std::string_view kind) const {
        std::vector<const TraceEvent*> out;
        for (const TraceEvent& e : trace.events)
            if (e.kind == kind) out.push_back(&e);
        return out;
    }
    // Position of the first event of `kind` whose data has `key` equal to `value`; -1 if none.
    [[nodiscard]] long IndexOf(std::string_view kind, std::string_view key,
                               const nlohmann::json& value) const {
        for (std::size_t i = 0; i < trace.events.size(); ++i) {
            const TraceEvent& e = trace.events[i];
            if (e.kind == kind && e.data.contains(key) && e.data[std::string(key)] == value)
                return static_cast<long>(i);
        }
        return -1;
    }
    [[nodiscard]] int Warnings() const { return static_cast<int>(Events("warning").size()); }

    TraceRecorder trace;  // declared first: the engine reports to it until it is gone
    Engine engine;
};

}  // namespace hl::test
