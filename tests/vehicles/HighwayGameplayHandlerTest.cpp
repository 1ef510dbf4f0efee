// The highway mode on small scenes: the meter's speed bands over game time, one completion when
// it fills, traffic kept ahead of the player and removed behind, traffic driving in physics
// steps, and a crash into traffic that loses the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "menu/HRLevelCompleteManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/kits/car/CarController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerPrefHandler.h"
#include "vehicles/HighwayGameplayHandler.h"
#include "vehicles/TrafficCar.h"

namespace hl {
namespace {

using P = PlayerPrefHandler;

// Preferences live in memory and trace events in a recorder, so tests can read back cash,
// analytics, warnings and time-scale changes without touching stored data.
class HighwayTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64;  // adds up exactly in binary

    HighwayTest() {
        // Attached before the scene is reset, so events from the reset onwards are recorded.
        engine.trace().AddSink(trace);
        engine.ResetScene("Highway");
    }

    [[nodiscard]] Scene& scene() const { return engine.activeScene(); }

    // The mode with a player car whose controller is switched off, so the speed the test sets
    // stays; meter rates 1, 2 and 4 units per second on a slider of 0 to `meterMax`; no traffic.
    HighwayGameplayHandler& Build(double meterMax = 100, bool withScreen = true) {
        GameObject& carObject = scene().CreateObject("PlayerCar");
        car = &carObject.AddComponent<CarController>();
        car->SetEnabled(false);
        // Running from the start, so that a stopped engine after a crash is a real change.
        car->StartEngine();
        slider = &scene().CreateObject("DistanceSlider").AddComponent<Slider>();
        slider->SetRange(0, meterMax);
        if (withScreen) {
            screen = &scene()
                          .CreateObject("HRLevelCompleteManager")
                          .AddComponent<HRLevelCompleteManager>();
            // Paid out on completion on top of the 500 a fresh store reports, which gives 1200.
            screen->parkingRobberyTotalCash = 700;
        }
        results = &scene().CreateObject("ResultsPanel");
        results->SetActive(false);
        auto& mode = scene().CreateObject("Highway").AddComponent<HighwayGameplayHandler>();
        mode.playerCar = car;
        mode.distanceSlider = slider;
        mode.minDistanceCoverSpeed = 1;
        mode.avergaeDistanceCoverSpeed = 2;
        mode.maxDistanceCoverSpeed = 4;
        mode.resultsPanel = results;
        mode.distanceText = &scene().CreateObject("DistanceText", results).AddComponent<Text>();
        mode.timeText = &scene().CreateObject("TimeText", results).AddComponent<Text>();
        return mode;
    }
    // A traffic template without a body: it moves its transform.
    GameObject& TrafficTemplate(const char* name) {
        // The scene takes ownership of the template, so the returned reference is good only until
        // the scene is reset.
        GameObject& t = scene().AddTemplate(std::make_unique<GameObject>(name));
        t.AddComponent<TrafficCar>();
        return t;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Matches on part of the message, so tests need not repeat the full wording.
    [[nodiscard]] int Warnings(std::string_view about) const {
        int n = 0;
        for (const TraceEvent& e : trace.events)
            if (e.kind == "warning" && e.data.value("message", "").find(about) != std::string::npos)
                ++n;
        return n;
    }
    // With no name given, it counts every event of that kind.
    [[nodiscard]] int Count(std::string_view kind, std::string_view name = {}) const {
        int n = 0;
        for (const TraceEvent& e : trace.events)
            if (e.kind == kind && (name.empty() || e.data.value("name", "") == name)) ++n;
        return n;
    }

    // The store and the recorder must stay declared before the engine, which holds pointers to
    // them: members are destroyed in reverse order, so the engine goes first.
    MemoryPrefStore store;
    TraceRecorder trace;
    Engine engine{EngineOptions{{}, &store, 1}};
    CarController* car = nullptr;
    Slider* slider = nullptr;
    HRLevelCompleteManager* screen = nullptr;
    GameObject* results = nullptr;
};

TEST_F(HighwayTest, TheMeterRateFollowsTheSpeedBands) {
    struct Case {
        double speed;
        double rate;
    };
    // Each band excludes its lower bound and includes its upper one: 5 gives nothing and 5.001
    // gives 1, 50 still gives 1, 150 gives 2, 250 gives 4, and anything faster gives nothing.
    const Case cases[] = {{-20, 0}, {0, 0},       {5, 0},   {5.001, 1},   {50, 1}, {50.001, 2},
                          {150, 2}, {150.001, 4}, {250, 4}, {250.001, 0}, {400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(HighwayGameplayHandler::DistanceRate(c.speed, 1, 2, 4), c.rate);
    }
}

TEST_F(HighwayTest, EachFrameAddsTheBandRateTimesTheFrameGameTime) {
    struct Case {
        float speed;
        double afterOneSecond;
    };
    // Crawling and racing past 250 leave the meter where it is.
    const Case cases[] = {{3, 0}, {5, 0}, {30, 1}, {100, 2}, {200, 4}, {260, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // A fresh scene for each speed, so that the meter starts from 0; Build then points the
        // fixture's fields at the new objects.
        engine.ResetScene("Highway");
        HighwayGameplayHandler& mode = Build();
        car->speed = c.speed;
        // 64 frames of 1/64 s make one second, so the value expected equals the band's rate.
        Frames(64);
        EXPECT_TRUE(mode.isUpdatingDistance);
        EXPECT_DOUBLE_EQ(slider->value(), c.afterOneSecond);
    }
}

TEST_F(HighwayTest, TheMeterCountsGameTimeNotRealTime) {
    HighwayGameplayHandler& mode = Build();
    car->speed = 100;
    Frames(1);
    const double before = slider->value();
    Time::SetTimeScale(0);
    Frames(64);
    EXPECT_EQ(slider->value(), before);
    Time::SetTimeScale(0.5);
    // 64 frames at half scale are 0.5 s of game time; at 2 units per second that adds 1.
    Frames(64);
    EXPECT_DOUBLE_EQ(slider->value(), before + 1);  // half a second of game time at 2 per second
    EXPECT_TRUE(mode.isUpdatingDistance);
}

// Each frame adds 2/64 = 1/32, so the meter reads 0.96875 after 31 frames and exactly 1 after 32.
TEST_F(HighwayTest, FillingTheMeterCompletesTheMissionOnceOnTheFrameItReachesTheMaximum) {
    P::SetSelectedChapter(2);
    HighwayGameplayHandler& mode = Build(1);
    car->speed = 100;  // 2 units per second: full after 32 frames
    Frames(31);
    EXPECT_TRUE(mode.isUpdatingDistance);
    EXPECT_EQ(Count("analytics"), 0);
    Frames(1);
    EXPECT_FALSE(mode.isUpdatingDistance);
    EXPECT_EQ(slider->value(), 1);
    // The selected chapter counts from 0, so chapter 2 is reported as 3.
    EXPECT_EQ(Count("analytics", "Chapter_3_Complete"), 1);
    EXPECT_EQ(P::GetCash(), 500 + 700);
    EXPECT_EQ(Time::timeScale(), 0.1);

    // A faster speed, 320 more frames and a direct call all try to complete the mission again;
    // reward, event and slowdown must still have happened once.
    car->speed = 200;
    Frames(320);
    mode.UpdateDistance();
    EXPECT_EQ(Count("analytics"), 1);
    EXPECT_EQ(Count("timescale"), 1);
    EXPECT_EQ(P::GetCash(), 1200);
    // A crash after the finish does not lose the run.
    mode.PlayerDied();
    // More than 1.5 s of real time, past the one-second delay after which a lost run would show
    // its results.
    Frames(100);
    EXPECT_FALSE(mode.runLost());
    EXPECT_FALSE(results->activeSelf());
}

TEST_F(HighwayTest, WithoutACompletionScreenTheMeterStopsWithAWarning) {
    HighwayGameplayHandler& mode = Build(1, false);
    car->speed = 100;
    // The meter is full at frame 32, so the last 8 frames check that the warning is not repeated.
    Frames(40);
    EXPECT_FALSE(mode.isUpdatingDistance);
    EXPECT_EQ(Warnings("HRLevelCompleteManager"), 1);
    EXPECT_EQ(Count("analytics"), 0);
}

TEST_F(HighwayTest, TrafficIsKeptAheadOfThePlayerInTheOtherLanesAndRemovedBehind) {
    HighwayGameplayHandler& mode = Build();
    mode.trafficCars = {&TrafficTemplate("Truck"), &TrafficTemplate("Sedan")};
    mode.lanes = {-3.5, 0, 3.5};
    mode.firstTrafficAhead = 60;
    mode.spawnDistance = 200;
    mode.trafficSpacing = 40;
    mode.removeDistance = 30;
    // Parked traffic stays where it was spawned, so the exact positions can be compared.
    mode.trafficSpeed = 0;
    const auto positions = [&] {
        // Sorted, so the order in the traffic list does not matter, and a multiset, so two cars at
        // the same distance would show up.
        std::multiset<double> z;
        for (const auto& t : mode.traffic()) {
            EXPECT_NE(t->transform().position().x, 0) << "a car in the player's lane";
            EXPECT_TRUE(t->GetComponent<TrafficCar>()->handler == &mode);
            z.insert(t->transform().position().z);
        }
        return z;
    };
    Frames(1);
    // From 60 in steps of 40 up to the limit of 200; the next would be at 220.
    EXPECT_EQ(positions(), (std::multiset<double>{60, 100, 140, 180}));

    car->transform().SetPosition({0, 0, 150});
    Frames(1);
    // With the player at 150, cars behind 150 - 30 = 120 go, which drops 60 and 100. New ones fill
    // up to 150 + 200 = 350, so 340 is the last.
    EXPECT_EQ(positions(), (std::multiset<double>{140, 180, 220, 260, 300, 340}));
    Frames(1);  // removed cars are gone at the end of their frame
    int live = 0;
    for (const auto& root : scene().rootObjects())
        if (root->GetComponent<TrafficCar>()) ++live;
    EXPECT_EQ(live, 6);

    // Moving into another lane clears that one for the cars spawned from then on.
    for (int i = 0; i < 20; ++i) {
        // Each step of 40 makes room for one more car, so the last in the list is new every time.
        // At x 3.4 the player is near the 3.5 lane without being exactly on it.
        car->transform().SetPosition({3.4, 0, 190 + 40.0 * i});
        Frames(1);
        const GameObject& newest = *mode.traffic().back();
        EXPECT_NE(newest.transform().position().x, 3.5);
    }
}

// The lanes are collected over 30 steps, so cars already removed still count towards the three
// expected.
TEST_F(HighwayTest, WithoutTheClearLaneRuleTrafficUsesEveryLane) {
    HighwayGameplayHandler& mode = Build();
    mode.trafficCars = {&TrafficTemplate("Sedan")};
    mode.lanes = {-3.5, 0, 3.5};
    mode.clearPlayerLane = false;
    mode.trafficSpeed = 0;
    std::set<double> lanesUsed;
    for (int i = 0; i < 30; ++i) {
        car->transform().SetPosition({0, 0, 45.0 * i});
        Frames(1);
        for (const auto& t : mode.traffic()) lanesUsed.insert(t->transform().position().x);
    }
    EXPECT_EQ(lanesUsed, (std::set<double>{-3.5, 0, 3.5}));
}

TEST_F(HighwayTest, ATrafficCarDrivesAtItsSpeedInPhysicsSteps) {
    GameObject& truck = scene().CreateObject("Truck");
    truck.transform().SetPosition({3.5, 0, 10});
    auto& body = truck.AddComponent<Rigidbody>();
    body.isKinematic = true;
    truck.AddComponent<BoxCollider>();
    truck.AddComponent<TrafficCar>().speed = 12;
    Frames(64);
    const double driven = truck.transform().position().z - 10;
    // A whole number of 0.02 s steps, about a second's worth.
    const double steps = driven / (12 * 0.02);
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    EXPECT_NEAR(steps, 50, 1);
    EXPECT_EQ(truck.transform().position().x, 3.5);
    Time::SetTimeScale(0);
    Frames(64);
    EXPECT_EQ(truck.transform().position().z - 10, driven);
}

// A player car sliding at 20 m/s down its lane into a parked traffic car 30 m ahead.
class HighwayCrashTest : public HighwayTest {
protected:
    HighwayGameplayHandler& BuildCrash() {
        HighwayGameplayHandler& mode = Build();
        auto& body = car->gameObject().AddComponent<Rigidbody>();
        body.mass = 1200;
        // There is no road collider to hold the car up, so gravity would drop it below the
        // traffic.
        body.useGravity = false;
        body.velocity = {0, 0, 20};
        car->gameObject().AddComponent<BoxCollider>().size = {1.9, 1.4, 4.6};
        GameObject& traffic = TrafficTemplate("Sedan");
        traffic.AddComponent<Rigidbody>().isKinematic = true;
        traffic.AddComponent<BoxCollider>().size = {1.9, 1.4, 4.6};
        mode.trafficCars = {&traffic};
        mode.lanes = {0};
        // The only lane is the player's own, so the clear-lane rule has to be off for a car to
        // appear there.
        mode.clearPlayerLane = false;
        mode.firstTrafficAhead = 30;
        mode.spawnDistance = 40;
        // The car after the first would be at 1030, far beyond the spawn distance, so there is
        // just one to hit.
        mode.trafficSpacing = 1000;
        mode.trafficSpeed = 0;
        return mode;
    }
};

TEST_F(HighwayCrashTest, ACrashIntoTrafficStopsTheMeterAndShowsTheResultsAfterARealSecond) {
    P::SetSelectedChapter(0);
    HighwayGameplayHandler& mode = BuildCrash();
    // This feeds only the meter; the body's velocity is what carries the car into the traffic.
    car->speed = 100;
    int frames = 0;
    while (!mode.runLost() && frames < 200) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(mode.runLost());
    // Both boxes are 4.6 long, so they touch after 30 - 4.6 = 25.4 m, about 1.27 s or 81 frames.
    // That also explains the 25 m and 0:01 shown later.
    EXPECT_GT(frames, 60);  // about 25 m at 20 m/s
    EXPECT_FALSE(mode.isUpdatingDistance);
    EXPECT_FALSE(car->isEngineRunning());
    const double meter = slider->value();
    // The results wait a second of real time, even with time stopped.
    Time::SetTimeScale(0);
    // 60 frames are about 0.94 s, just short of the delay; the 8 that follow bring it to about
    // 1.06 s.
    Frames(60);
    EXPECT_FALSE(results->activeSelf());
    EXPECT_EQ(Count("analytics"), 0);
    Frames(8);
    EXPECT_TRUE(results->activeSelf());
    EXPECT_EQ(Count("analytics", "Chapter_1_Failed"), 1);
    EXPECT_EQ(mode.distanceText->text(), "25 m");
    EXPECT_EQ(mode.timeText->text(), "0:01");
    EXPECT_EQ(slider->value(), meter);

    // Further contacts and notifications change nothing.
    Time::SetTimeScale(1);
    mode.PlayerDied();
    Frames(200);
    EXPECT_EQ(Count("analytics"), 1);
    // A lost run pays nothing, so the starting cash is unchanged.
    EXPECT_EQ(P::GetCash(), 500);
}

TEST_F(HighwayCrashTest, AnotherBodyHittingTrafficDoesNotLoseTheRun) {
    HighwayGameplayHandler& mode = BuildCrash();
    // The player stands still, so the crate is the only body that reaches the traffic car.
    car->gameObject().GetComponent<Rigidbody>()->velocity = Vector3::zero;
    GameObject& crate = scene().CreateObject("Crate");
    crate.transform().SetPosition({0, 0, 20});
    auto& body = crate.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.velocity = {0, 0, 20};
    crate.AddComponent<BoxCollider>();
    Frames(64);
    ASSERT_EQ(mode.traffic().size(), 1u);
    // Without this the test would also pass if the crate had missed.
    EXPECT_GT(std::abs(body.velocity.z - 20), 1);  // it met the traffic car
    EXPECT_FALSE(mode.runLost());
    EXPECT_TRUE(mode.isUpdatingDistance);
}

}  // namespace
}  // namespace hl
