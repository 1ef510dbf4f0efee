// The event relay: the story milestones reach analytics, and an event whose manager is not in the
// scene reaches nothing and says so, instead of failing.
#include "story/AnimationEventHandler.h"

#include <gtest/gtest.h>

#include "platform/anim/AnimationEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace hl {
namespace {

class AnimationEventHandlerTest : public ::testing::Test {
protected:
    AnimationEventHandlerTest() {
        engine.trace().AddSink(trace);
        Scene& scene = engine.ResetScene("Gameplay");
        camera = &scene.CreateObject("CutsceneCamera");
        camera->AddComponent<AnimationEventHandler>();
    }

    Engine engine;
    TraceRecorder trace;
    GameObject* camera = nullptr;
};

TEST_F(AnimationEventHandlerTest, IntroMilestonesAreStartProgressionEvents) {
    for (int i = 1; i <= 5; ++i) {
        const std::string event = "Intro" + std::to_string(i) + "GA";
        ASSERT_TRUE(RaiseAnimationEvent(*camera, event)) << event;
        ASSERT_FALSE(trace.events.empty());
        const TraceEvent& last = trace.events.back();
        EXPECT_EQ(last.kind, "analytics");
        EXPECT_EQ(last.data["status"], "Start");
        EXPECT_EQ(last.data["name"], "Chapter_1_IntroCutScene_" + std::to_string(i));
    }
}

TEST_F(AnimationEventHandlerTest, EventsWithoutTheirManagerLeaveAWarningNamingIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"OnKillEffectImgComplete", "GameManager"},
        {"OnMissionCompleteEvent", "GameManager"},
        {"ActivateCamera", "GameManager"},
        {"OnBikeExit", "VehicleSwitchingManager"},
        {"ActivateMurderHouseScene", "EnemySpawnManager"},
        {"OnEnableSecondaryEnvironmentEvent", "EnemySpawnManager"},
        {"OnCHeckForFadeInEvent", "CutSceneHandler"},
        {"OnCheckForActivateNextCheckpoint", "CutSceneHandler"},
    };
    for (const auto& [event, manager] : cases) {
        trace.events.clear();
        EXPECT_TRUE(RaiseAnimationEvent(*camera, event)) << event << " is a method of the relay";
        ASSERT_EQ(trace.events.size(), 1u) << event;
        EXPECT_EQ(trace.events[0].kind, "warning");
        const std::string message = trace.events[0].data["message"];
        EXPECT_NE(message.find(event), std::string::npos) << message;
        EXPECT_NE(message.find(manager), std::string::npos) << message;
    }
}

TEST_F(AnimationEventHandlerTest, ThePrivateStepsAreNotEventNames) {
    for (const char* hidden : {"OnDeactivateKillEffectImgCall", "OnActivateCamera", "OnBikeExitComplete"})
        EXPECT_EQ(AnimationEventHandler::StaticType().FindMethod(hidden), nullptr) << hidden;
}

}  // namespace
}  // namespace hl
