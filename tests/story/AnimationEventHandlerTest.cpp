// The event relay: the story milestones reach analytics, an event whose manager is not in the
// scene reaches nothing and says so, instead of failing, and the meeting routine runs on the relay
// that received its event.
#include <gtest/gtest.h>

#include "mission/GameManager.h"
#include "mission/MissionFixture.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "story/AnimationEventHandler.h"
#include "story/MobilePhoneHandler.h"

namespace hl {
namespace {

// The scene holds one object with nothing but the relay on it. Leaving out the managers is
// deliberate: events that need one have to take the path where the lookup finds nothing.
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
        // No frame is run in between, so the analytics event must be recorded before the raise
        // returns. For i = 3, raising Intro3GA must leave Chapter_1_IntroCutScene_3 as the newest
        // event.
        const TraceEvent& last = trace.events.back();
        EXPECT_EQ(last.kind, "analytics");
        EXPECT_EQ(last.data["status"], "Start");
        EXPECT_EQ(last.data["name"], "Chapter_1_IntroCutScene_" + std::to_string(i));
    }
}

TEST_F(AnimationEventHandlerTest, EventsWithoutTheirManagerLeaveAWarningNamingIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"OnKillEffectImgComplete", "GameManager"},
        {"OnSwitchCameraToHeliEvent", "HeliEnemySpawnHandler"},
        {"OnSpawnHeliEnemyEvent", "HeliEnemySpawnHandler"},
        {"ShowHandPointers", "HeliEnemySpawnHandler"},
        {"OnHideFighPack1", "IntroSceneManager"},
        {"OnShowGameTitle", "IntroSceneManager"},
        {"OnLoadMainMenu", "IntroSceneManager"},
        {"OnMissionCompleteEvent", "GameManager"},
        {"ActivateCamera", "GameManager"},
        {"OnBikeExit", "VehicleSwitchingManager"},
        {"ActivateMurderHouseScene", "EnemySpawnManager"},
        {"OnEnableSecondaryEnvironmentEvent", "EnemySpawnManager"},
        {"OnCHeckForFadeInEvent", "CutSceneHandler"},
        {"OnCheckForActivateNextCheckpoint", "CutSceneHandler"},
    };
    for (const auto& [event, manager] : cases) {
        // Cleared on each pass so that the count below covers this event alone. Exactly one entry
        // means the relay gave its warning and did nothing else that the trace records.
        trace.events.clear();
        // The result says whether a method took the event, not whether it had any effect, so it is
        // true even with the manager missing.
        EXPECT_TRUE(RaiseAnimationEvent(*camera, event)) << event << " is a method of the relay";
        ASSERT_EQ(trace.events.size(), 1u) << event;
        EXPECT_EQ(trace.events[0].kind, "warning");
        const std::string message = trace.events[0].data["message"];
        EXPECT_NE(message.find(event), std::string::npos) << message;
        EXPECT_NE(message.find(manager), std::string::npos) << message;
    }
}

TEST_F(AnimationEventHandlerTest, ThePrivateStepsAreNotEventNames) {
    // Animation events are matched to methods by name, so a step absent from the reflected methods
    // cannot be started by a clip that happens to carry its name.
    for (const char* hidden :
         {"OnDeactivateKillEffectImgCall", "OnActivateCamera", "OnBikeExitComplete"})
        EXPECT_EQ(AnimationEventHandler::StaticType().FindMethod(hidden), nullptr) << hidden;
}

// The gameplay scene of the meeting: a director with two checkpoints, the mission controller's
// accept button and the phone's chat panel, and a relay on a cutscene object.
class MeetingSceneTest : public test::MissionTest {
protected:
    MeetingSceneTest() {
        // Kept inactive until its chapters are filled in, so that the director does not come to
        // life with an empty chapter list.
        GameObject& directorObject = CreateInactive("Director");
        auto& director = directorObject.AddComponent<EnemySpawnManager>();
        Chapter chapter;
        // Two checkpoints are the least that will do: play begins at checkpoint 0 and the meeting
        // has to move on to checkpoint 1.
        for (int k = 0; k < 2; ++k) {
            CheckPoint cp;
            cp.checkpoint = &CreateInactive("Checkpoint" + std::to_string(k));
            chapter.checkPoints.push_back(cp);
        }
        director.chapters = {chapter};
        directorObject.SetActive(true);
        // The button starts hidden and the chat panel below starts visible, the reverse of what
        // the meeting leaves behind, so neither condition in MeetingHappened is met by the setup
        // itself.
        acceptBtn = &CreateInactive("IntroAcceptBtn");
        Create("GameManager").AddComponent<GameManager>().introAcceptBtn = acceptBtn;
        chatPanel = &Create("ChatPanel");
        Create("Phone").AddComponent<MobilePhoneHandler>().chatPanel = chatPanel;
        relay = &Create("MeetingCamera");
        relay->AddComponent<AnimationEventHandler>();
        // One frame lets the new components start while game time still runs, before the clock is
        // stopped.
        Frames(1);
        Time::SetTimeScale(0);  // the wait is in real time
    }
    // The time scale is shared by the whole process, so leaving it at zero would freeze game time
    // for tests that run later.
    ~MeetingSceneTest() override { Time::SetTimeScale(1); }

    [[nodiscard]] bool MeetingHappened() const {
        return EnemySpawnManager::currentCheckpoint == 1 && acceptBtn->activeSelf() &&
               !chatPanel->activeSelf();
    }

    GameObject* acceptBtn = nullptr;
    GameObject* chatPanel = nullptr;
    GameObject* relay = nullptr;
};

TEST_F(MeetingSceneTest, ThreeRealSecondsAfterTheEventTheMeetingCheckpointAndItsButtonCome) {
    ASSERT_TRUE(RaiseAnimationEvent(*relay, "ActivateMeetingScene"));
    // The two runs bracket the three-second wait: nothing may have happened at 2.9 seconds, and
    // everything must have by 3.1. Game time stands still throughout, so a wait counted in scaled
    // time would never end.
    RunFor(2.9);
    // The three effects are checked one by one, since a negated MeetingHappened would also pass if
    // just one of them were still to come.
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    EXPECT_FALSE(acceptBtn->activeSelf());
    EXPECT_TRUE(chatPanel->activeSelf());
    RunFor(0.2);
    EXPECT_TRUE(MeetingHappened());
}

TEST_F(MeetingSceneTest, TheMeetingDoesNotHappenWhenItsRelayIsDeactivatedDuringTheWait) {
    ASSERT_TRUE(RaiseAnimationEvent(*relay, "ActivateMeetingScene"));
    RunFor(1);
    // The waiting routine runs on the relay's object, and deactivating that object ends it. The 1
    // + 5 seconds run here go well past the three-second mark, so a routine that had survived
    // would have shown its effects.
    relay->SetActive(false);
    RunFor(5);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 0);
    EXPECT_FALSE(acceptBtn->activeSelf());
    EXPECT_TRUE(chatPanel->activeSelf());
}

}  // namespace
}  // namespace hl
