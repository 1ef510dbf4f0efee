// Texture scrolling: which axis each setting scrolls, on game time since the scene loaded.
#include <gtest/gtest.h>

#include "gameplay/OffsetMove.h"
#include "gameplay/OffsetMover.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// Sets up one object with a renderer and a shared material, adds a scrolling component to it, runs
// quarter-second frames and reads back the offset of _MainTex. MakeRenderer resets the scene, so
// each call starts with a new object, and the returned renderer is what a test hangs its component
// on. The tests cover the choice of axis, a time scale of 0 and a material number beyond the
// renderer's.
class OffsetTest : public ::testing::Test {
protected:
    Renderer& MakeRenderer() {
        GameObject& object = engine.ResetScene("Gameplay").CreateObject("Belt");
        auto& renderer = object.AddComponent<Renderer>();
        Material belt;
        belt.name = "Belt";
        renderer.sharedMaterial = &engine.assets().AddMaterial(belt);
        return renderer;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(0.25);
    }

    Engine engine;
};

TEST_F(OffsetTest, OffsetMoveScrollsAlongXWhenSetOtherwiseAlongYOtherwiseNot) {
    struct Case {
        bool x, y;
        Vector2 direction;
    };
    const Case cases[] = {
        {false, true, {0, 1}},
        {true, false, {1, 0}},
        {true, true, {1, 0}},
        {false, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "OffsetX " << c.x << " OffsetY " << c.y);
        Renderer& renderer = MakeRenderer();
        auto& move = renderer.gameObject().AddComponent<OffsetMove>();
        move.OffsetX = c.x;
        move.OffsetY = c.y;
        move.scrollSpeed = 0.5;
        Frames(8);
        // The expected distance is read from the clock, not worked out as 8 × 0.25, so it holds
        // whatever the clock shows after the first frame; the check above 0 keeps a stopped clock
        // from passing with all offsets 0.
        const double t = Time::timeSinceLevelLoad() * 0.5;
        ASSERT_GT(t, 0);
        const Vector2 offset = renderer.textureOffset("_MainTex");
        EXPECT_DOUBLE_EQ(offset.x, c.direction.x * t);
        EXPECT_DOUBLE_EQ(offset.y, c.direction.y * t);
    }
}

TEST_F(OffsetTest, ScrollingStopsWhileTheGameIsPaused) {
    Renderer& renderer = MakeRenderer();
    renderer.gameObject().AddComponent<OffsetMover>().scrollSpeed = 2;
    Frames(4);
    const Vector2 before = renderer.textureOffset("_MainTex");
    EXPECT_GT(before.x, 0);
    EXPECT_EQ(before.y, 0);
    Time::SetTimeScale(0);
    Frames(4);
    EXPECT_EQ(renderer.textureOffset("_MainTex").x, before.x);
    // The time scale is set through a static function, not on the fixture's engine, so it is put
    // back by hand.
    Time::SetTimeScale(1);
}

TEST_F(OffsetTest, AMaterialNumberTheRendererDoesNotHaveScrollsNothingAndWarns) {
    TraceRecorder trace;
    engine.trace().AddSink(trace);
    Renderer& renderer = MakeRenderer();
    renderer.gameObject().AddComponent<OffsetMove>().materialno = 1;
    Frames(4);
    EXPECT_EQ(renderer.textureOffset("_MainTex").y, 0);
    EXPECT_FALSE(renderer.hasOwnMaterial());
    // Four frames ran, so a count of 1 also shows that the warning is not repeated each frame.
    int warnings = 0;
    for (const auto& e : trace.events) warnings += e.kind == "warning";
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace hl
