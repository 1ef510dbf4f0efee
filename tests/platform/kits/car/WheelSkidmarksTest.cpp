// Skid marks on the loaded car: a tyre sliding sideways or locked under braking leaves marks on
// the ground, a tyre rolling straight leaves none, a switched-off emitter records nothing, and
// the trail keeps only its newest marks.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/kits/car/CarScene.h"
#include "platform/kits/car/WheelSkidmarks.h"

namespace hl::test {
namespace {

class WheelSkidmarksTest : public CarSceneTest {
protected:
    WheelSkidmarksTest() {
        Seconds(2);
        ClearAll();
    }
    [[nodiscard]] WheelSkidmarks& Marks(const char* wheel) const {
        return *GameObject::Find(std::string("Vehicles/Sedan/Wheels/") + wheel)
                    ->GetComponent<WheelSkidmarks>();
    }
    void ClearAll() {
        for (const char* w : kWheels) Marks(w).ClearMarks();
    }
    static constexpr const char* kWheels[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
};

TEST_F(WheelSkidmarksTest, RollingStraightLeavesNoMarks) {
    car->SetEnabled(true);
    car->StartEngine();
    body->velocity = {0, 0, 15};  // the wheels spin up to it within a few steps
    Steps(10);
    ClearAll();
    Seconds(2);
    for (const char* w : kWheels) {
        SCOPED_TRACE(w);
        EXPECT_TRUE(Marks(w).marks().empty());
    }
}

TEST_F(WheelSkidmarksTest, ASidewaysSlideLeavesMarksOnTheGroundUnderTheWheel) {
    body->velocity = {8, 0, 0};  // the car faces +z and is thrown sideways
    Steps(10);
    for (const char* w : kWheels) {
        SCOPED_TRACE(w);
        const auto& marks = Marks(w).marks();
        ASSERT_FALSE(marks.empty());
        const SkidMark& last = marks.back();
        EXPECT_NEAR(last.point.y, 0, 0.02);
        Vector3 hub;
        Quaternion turn;
        Wheel(w).GetWorldPose(hub, turn);
        EXPECT_LT(std::abs(last.point.x - hub.x), 0.3);
        EXPECT_LT(std::abs(last.point.z - hub.z), 0.3);
        EXPECT_GT(last.strength, 0);
        EXPECT_LE(last.strength, 1);
    }
}

TEST_F(WheelSkidmarksTest, LockedWheelsUnderHardBrakingLeaveMarks) {
    car->SetEnabled(true);
    car->StartEngine();
    SpeedUpTo(50);
    ClearAll();
    Axes(0, 0, true);  // the hand brake locks the rear wheels
    Steps(20);
    EXPECT_FALSE(Marks("RearLeft").marks().empty());
    EXPECT_FALSE(Marks("RearRight").marks().empty());
    EXPECT_TRUE(Marks("FrontLeft").marks().empty());
}

TEST_F(WheelSkidmarksTest, ASwitchedOffEmitterRecordsNothing) {
    Marks("RearLeft").SetEnabled(false);
    body->velocity = {8, 0, 0};
    Steps(10);
    EXPECT_TRUE(Marks("RearLeft").marks().empty());
    EXPECT_FALSE(Marks("RearRight").marks().empty());
    // Switched back on, it records again.
    Marks("RearLeft").SetEnabled(true);
    body->velocity = {8, 0, 0};
    Steps(5);
    EXPECT_FALSE(Marks("RearLeft").marks().empty());
}

TEST_F(WheelSkidmarksTest, TheTrailKeepsOnlyTheNewestMarks) {
    WheelSkidmarks& marks = Marks("FrontLeft");
    marks.maxMarks = 4;
    body->velocity = {8, 0, 0};
    for (int i = 0; i < 12; ++i) {
        Steps(1);
        ASSERT_LE(marks.marks().size(), 4u);
    }
    ASSERT_EQ(marks.marks().size(), 4u);
    // Oldest first: the car slid toward +x, so the marks do too, the newest nearest the wheel.
    for (std::size_t i = 1; i < marks.marks().size(); ++i)
        EXPECT_GT(marks.marks()[i].point.x, marks.marks()[i - 1].point.x);
}

TEST(WheelSkidmarksAloneTest, WithoutAWheelItWarnsOnceAndRecordsNothing) {
    Engine engine;
    engine.ResetScene("Empty");
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    auto& marks = engine.activeScene().CreateObject("Loose").AddComponent<WheelSkidmarks>();
    for (int i = 0; i < 5; ++i) engine.Frame(0.02);
    EXPECT_TRUE(marks.marks().empty());
    int warnings = 0;
    for (const TraceEvent& e : recorder.events) warnings += e.kind == "warning" ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    engine.trace().RemoveSink(recorder);
}

}  // namespace
}  // namespace hl::test
