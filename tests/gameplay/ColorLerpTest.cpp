// The colour fade: toward the current colour, emission following, index advancing on each reset.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/ColorLerp.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace hl {
namespace {

// Steps a colour fade on a real engine and reads the outcome from the material it changes. Make
// registers a black material with the engine's assets, starts a fresh scene and adds the component
// with a lerp time of one second. The material pointer is null until Make has run, so a test calls
// it before reading a colour.
class ColorLerpTest : public ::testing::Test {
protected:
    ColorLerp& Make(std::vector<Color> colours) {
        Material start;
        start.name = "Glow";
        start.color = Color::black;
        material = &engine.assets().AddMaterial(start);
        auto& lerp = engine.ResetScene("Gameplay").CreateObject("Sign").AddComponent<ColorLerp>();
        lerp.material = material;
        lerp.lerpTime = 1;
        lerp.color = std::move(colours);
        return lerp;
    }

    Engine engine;
    const Material* material = nullptr;
};

// Each frame starts from the colour reached so far and covers part of what is left, so red keeps
// growing without arriving at 1. With a single colour, the index wraps from 0 back to 0.
TEST_F(ColorLerpTest, OneColourKeepsFadingTowardItAndResetsTimeEachTimeItPassesNineTenths) {
    ColorLerp& lerp = Make({Color::red});
    int resets = 0;
    double lastRed = 0;
    for (int frame = 0; frame < 100; ++frame) {
        const double before = lerp.time;
        engine.Frame(0.1);
        // A reset is visible only as a time lower than the one before the frame.
        if (lerp.time < before) ++resets;
        EXPECT_LE(lerp.time, 0.9);
        EXPECT_EQ(lerp.colorIndex, 0);
        EXPECT_GT(material->color.r, lastRed);
        lastRed = material->color.r;
        ASSERT_TRUE(material->colors.contains("_EmissionColor"));
        EXPECT_EQ(material->colors.at("_EmissionColor"), material->color);
    }
    EXPECT_GE(resets, 4);
    EXPECT_NEAR(material->color.r, 1, 1e-3);
    EXPECT_EQ(material->color.g, 0);
}

TEST_F(ColorLerpTest, EachResetMovesToTheNextColourAndWrapsAfterTheLast) {
    ColorLerp& lerp = Make({Color::red, Color::green, Color::blue});
    std::vector<int> indices{lerp.colorIndex};
    for (int frame = 0; frame < 100; ++frame) {
        engine.Frame(0.1);
        // Only changes are recorded, so the many frames spent on one colour leave a single entry.
        if (lerp.colorIndex != indices.back()) indices.push_back(lerp.colorIndex);
    }
    // Has to stop the test here, because the range of five entries below would otherwise run past
    // the end.
    ASSERT_GE(indices.size(), 5u);
    EXPECT_EQ((std::vector<int>(indices.begin(), indices.begin() + 5)),
              (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(ColorLerpTest, AColourIndexOffTheListLeavesTheMaterialAloneWithAWarning) {
    TraceRecorder trace;
    engine.trace().AddSink(trace);
    ColorLerp& lerp = Make({Color::red});
    lerp.colorIndex = 3;
    for (int frame = 0; frame < 5; ++frame) engine.Frame(0.1);
    EXPECT_EQ(material->color, Color::black);
    int warnings = 0;
    for (const auto& e : trace.events) warnings += e.kind == "warning";
    // Five frames meet the bad index, yet only one warning may appear.
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace hl
