// Skid marks on the loaded car: a tyre sliding sideways or locked under braking leaves marks on
// the ground, a tyre rolling straight leaves none, a switched-off emitter records nothing, the
// trail keeps only its newest marks, and a bounded ring of mark objects shows them on the ground.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/kits/car/CarScene.h"
#include "platform/kits/car/WheelSkidmarks.h"
#include "platform/render/Renderer.h"

namespace hl::test {
namespace {

// Drives the loaded car through real physics steps and reads back what each wheel's emitter
// recorded. The tests share one pattern: bring the car into a known state, empty the trails, cause
// or avoid a slide, step the physics, then inspect the marks. Slides are forced by writing the
// body's velocity directly, or by the hand brake at speed. The last test needs no car and builds
// its own bare engine.
class WheelSkidmarksTest : public CarSceneTest {
protected:
    // The car first settles on its springs for two seconds; clearing afterwards gives every test
    // an empty trail, whatever the settling recorded.
    WheelSkidmarksTest() {
        Seconds(2);
        ClearAll();
    }
    // The path must name an existing wheel that carries the emitter, since both lookups are
    // dereferenced unchecked.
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
    // The body was set moving at once while the wheels still had to spin up, so marks from those
    // first ten steps are dropped; only the two seconds of rolling that follow count.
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
        // The newest mark is compared, because the hub pose read below is the present one and
        // older marks lie further back along the slide.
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
    // Drops anything the tyres left while speeding up, so the marks found below come from the
    // braking alone.
    ClearAll();
    Axes(0, 0, true);  // the hand brake locks the rear wheels
    Steps(20);
    EXPECT_FALSE(Marks("RearLeft").marks().empty());
    EXPECT_FALSE(Marks("RearRight").marks().empty());
    // The front wheels keep rolling under the hand brake, so an empty trail here shows that marks
    // follow each wheel's own slip.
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
    // The push is given again, so the check does not depend on how much of the first slide is
    // left.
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
        // Checked after every step, so the trail may not exceed its limit even briefly between
        // trims.
        ASSERT_LE(marks.marks().size(), 4u);
    }
    ASSERT_EQ(marks.marks().size(), 4u);
    // Oldest first: the car slid toward +x, so the marks do too, the newest nearest the wheel.
    for (std::size_t i = 1; i < marks.marks().size(); ++i)
        EXPECT_GT(marks.marks()[i].point.x, marks.marks()[i - 1].point.x);
}

TEST_F(WheelSkidmarksTest, ARingOfReusedMarkObjectsLiesFlatOnTheGroundAlongTheSlide) {
    auto look = std::make_unique<GameObject>("SkidMark");
    Material rubber;
    rubber.name = "Rubber";
    rubber.color = {0.05, 0.05, 0.05, 0.8};
    look->AddComponent<Renderer>().sharedMaterial = &engine.assets().AddMaterial(rubber);
    GameObject& mark = engine.activeScene().AddTemplate(std::move(look));
    WheelSkidmarks& marks = Marks("RearLeft");
    marks.markPrefab = &mark;
    marks.visibleMarks = 5;
    TraceRecorder recorder;
    // Attached only for the slide, and removed before the local recorder goes out of scope,
    // because the engine outlives it.
    engine.trace().AddSink(recorder);
    body->velocity = {8, 0, 0};
    Steps(12);
    engine.trace().RemoveSink(recorder);
    // At least six marks for five objects means one object or more had to be reused; otherwise the
    // count of five below would prove nothing.
    ASSERT_GE(marks.marks().size(), 6u) << "more marks than the ring holds";
    ASSERT_EQ(marks.shownMarks().size(), 5u);
    int made = 0;
    for (const TraceEvent& e : recorder.events) made += e.kind == "instantiate";
    EXPECT_EQ(made, 5) << "the oldest objects are reused, not new ones made";
    Vector3 hub;
    Quaternion turn;
    Wheel("RearLeft").GetWorldPose(hub, turn);
    for (const Ref<GameObject>& shown : marks.shownMarks()) {
        ASSERT_NE(shown.get(), nullptr);
        const Transform& t = shown->transform();
        EXPECT_NEAR(t.position().y, 0.01, 0.02) << "on the ground";
        EXPECT_NEAR(t.up().y, 1, 1e-3) << "flat";
        // Only z is compared: the slide runs along x, so older marks trail behind the hub there
        // but share its z.
        EXPECT_LT(std::abs(t.position().z - hub.z), 0.3) << "under the wheel's path";
        EXPECT_LT(t.localScale().y, 0.05) << "thin";
        auto* r = shown->GetComponent<Renderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->enabled());
        EXPECT_GT(r->material()->color.a, 0);
        // The mark's alpha may not exceed the 0.8 of the template's material.
        EXPECT_LE(r->material()->color.a, 0.8);
    }
    EXPECT_EQ(mark.transform().position(), Vector3::zero) << "the template is never placed";

    // Clearing hides the ring's objects by switching off their renderers; they stay in the list.
    marks.ClearMarks();
    for (const Ref<GameObject>& shown : marks.shownMarks())
        EXPECT_FALSE(shown->GetComponent<Renderer>()->enabled());
}

TEST(WheelSkidmarksAloneTest, WithoutAWheelItWarnsOnceAndRecordsNothing) {
    Engine engine;
    engine.ResetScene("Empty");
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    auto& marks = engine.activeScene().CreateObject("Loose").AddComponent<WheelSkidmarks>();
    // Five frames, so a warning repeated per frame would be counted more than once.
    for (int i = 0; i < 5; ++i) engine.Frame(0.02);
    EXPECT_TRUE(marks.marks().empty());
    int warnings = 0;
    for (const TraceEvent& e : recorder.events) warnings += e.kind == "warning" ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    engine.trace().RemoveSink(recorder);
}

}  // namespace
}  // namespace hl::test
