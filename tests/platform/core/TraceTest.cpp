// The events the core emits into the trace: activation changes with the object's path, time
// scale changes, and the frame, times and scene every event is stamped with.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/time/Time.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Records what the engine's trace sends to a sink while objects are switched and the time scale
// changes, then compares the events by kind. SetUp resets the scene before it adds the sink, so
// events carry the scene name Yard and the recorder starts with the test's own actions. Each test
// acts first and filters the recorded list afterwards.
class TraceTest : public EngineTest {
protected:
    void SetUp() override {
        engine.ResetScene("Yard");
        engine.trace().AddSink(recorder);
    }
    [[nodiscard]] std::vector<TraceEvent> OfKind(std::string_view kind) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : recorder.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    TraceRecorder recorder;
};

TEST_F(TraceTest, SetActiveEmitsTheObjectsPathAndValueStampedWithFrameTimesAndScene) {
    GameObject& root = Create("Root");
    GameObject& child = Create("Child", &root);
    Time::SetTimeScale(0.5);
    // A frame lasts 0.25 s of real time, so three at half speed give rt = 0.75 and t = 3 * 0.25 *
    // 0.5 = 0.375. These are exact in binary, which lets the checks below use plain equality.
    Frames(3);
    child.SetActive(false);
    root.SetActive(false);
    // The child is switched on under an inactive root and still gets its event: what counts is the
    // object's own flag. Likewise, switching the root off wrote no event for the child, hence
    // three in all.
    child.SetActive(true);

    const auto events = OfKind("active");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].data, (nlohmann::json{{"path", "Root/Child"}, {"value", false}}));
    EXPECT_EQ(events[1].data, (nlohmann::json{{"path", "Root"}, {"value", false}}));
    EXPECT_EQ(events[2].data, (nlohmann::json{{"path", "Root/Child"}, {"value", true}}));
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].t, 0.375);
    EXPECT_EQ(events[0].rt, 0.75);
    EXPECT_EQ(events[0].scene, "Yard");
}

TEST_F(TraceTest, NoActiveEventWithoutAChangeOrOutsideALoadedScene) {
    GameObject& lamp = Create("Lamp");
    // A new object is already active, so this changes nothing.
    lamp.SetActive(true);
    GameObject& pattern = engine.activeScene().AddTemplate(std::make_unique<GameObject>("Pattern"));
    pattern.SetActive(false);
    Scene unloaded("Elsewhere");
    unloaded.CreateObject("Far").SetActive(false);
    EXPECT_EQ(OfKind("active").size(), 0u);
}

TEST_F(TraceTest, TimeScaleChangesAreTracedAndRejectedOnesOnlyWarn) {
    Time::SetTimeScale(0.25);
    // A negative scale gives one warning and no timescale event, while 0 is a valid value and is
    // traced.
    Time::SetTimeScale(-2);
    Time::SetTimeScale(0);
    const auto changes = OfKind("timescale");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].data, (nlohmann::json{{"value", 0.25}}));
    EXPECT_EQ(changes[1].data, (nlohmann::json{{"value", 0.0}}));
    EXPECT_EQ(OfKind("warning").size(), 1u);
}

TEST_F(TraceTest, EventAsJsonPutsTheStampFirstThenTheKindsFields) {
    Frames(1);
    Create("Box").SetActive(false);
    ASSERT_EQ(recorder.events.size(), 1u);
    // Compared as text, since the order of the fields is part of what is checked.
    EXPECT_EQ(
        recorder.events[0].ToJson().dump(),
        R"({"frame":1,"t":0.25,"rt":0.25,"scene":"Yard","kind":"active","path":"Box","value":false})");
}

TEST_F(TraceTest, RemovedSinkHearsNothingMore) {
    Create("A").SetActive(false);
    engine.trace().RemoveSink(recorder);
    EXPECT_FALSE(engine.trace().enabled());
    Create("B").SetActive(false);
    EXPECT_EQ(recorder.events.size(), 1u);
}

}  // namespace
}  // namespace hl
