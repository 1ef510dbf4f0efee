// A burst: each time its object comes on it grows and fades over its duration in game time, then
// its renderers and lights go dark until it comes on again.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/math/MathPrinters.h"
#include "platform/render/Burst.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Builds an inactive object with a renderer, a light on a child and a burst, then switches it on
// and steps game time in quarter-second frames. The tests follow the object's scale, the alpha of
// the renderer's material and the light's intensity, along with the burst's own progress.
class BurstTest : public EngineTest {
protected:
    BurstTest() : blast(Create("Blast")) {
        // Off while it is put together, so the burst's settings are in place before it first comes
        // on.
        blast.SetActive(false);
        Material fire;
        fire.name = "Fire";
        fire.color = {1, 0.5, 0, 0.8};
        fireball = &blast.AddComponent<Renderer>();
        fireball->sharedMaterial = &engine.assets().AddMaterial(fire);
        glow = &Create("Glow", &blast).AddComponent<Light>();
        glow->SetIntensity(4);
        burst = &blast.AddComponent<Burst>();
        burst->duration = 1;
        burst->startScale = 0.5;
        burst->endScale = 2;
    }
    [[nodiscard]] double scale() const { return blast.transform().localScale().x; }
    [[nodiscard]] double alpha() const { return fireball->material()->color.a; }

    GameObject& blast;
    Renderer* fireball = nullptr;
    Light* glow = nullptr;
    Burst* burst = nullptr;
};

TEST_F(BurstTest, GrowsAndFadesOverItsDurationThenGoesDark) {
    blast.SetActive(true);
    EXPECT_DOUBLE_EQ(scale(), 0.5);
    EXPECT_DOUBLE_EQ(alpha(), 0.8);
    EXPECT_DOUBLE_EQ(glow->intensity(), 4);
    double lastScale = scale();
    double lastAlpha = alpha();
    for (int i = 0; i < 3; ++i) {
        Frames(1, 0.25);
        EXPECT_GT(scale(), lastScale);
        EXPECT_LT(alpha(), lastAlpha);
        EXPECT_TRUE(fireball->enabled());
        lastScale = scale();
        lastAlpha = alpha();
    }
    // Three frames of 0.25 s use up 0.75 of the 1 s duration, so a quarter of the initial
    // intensity of 4 is left, which is 1.
    EXPECT_NEAR(glow->intensity(), 1, 1e-9) << "a quarter left after three quarters of the time";
    Frames(1, 0.25);
    EXPECT_TRUE(burst->isOver());
    EXPECT_DOUBLE_EQ(scale(), 2);
    EXPECT_FALSE(fireball->enabled());
    EXPECT_FALSE(glow->enabled());
    EXPECT_EQ(fireball->sharedMaterial->color.a, 0.8) << "the shared material keeps its look";
}

TEST_F(BurstTest, ComingOnAgainBurstsAgainAndAPausedGameHoldsIt) {
    blast.SetActive(true);
    // Five frames make 1.25 s, safely past the duration of 1 s.
    Frames(5, 0.25);
    ASSERT_TRUE(burst->isOver());
    blast.SetActive(false);
    blast.SetActive(true);
    EXPECT_FALSE(burst->isOver());
    EXPECT_TRUE(fireball->enabled());
    EXPECT_DOUBLE_EQ(scale(), 0.5);
    Time::SetTimeScale(0);
    Frames(4, 0.25);
    // Four frames passed, but at time scale 0 they add no game time. The two frames after it add
    // 0.5 s, half the duration.
    EXPECT_DOUBLE_EQ(burst->progress(), 0);
    Time::SetTimeScale(1);
    Frames(2, 0.25);
    EXPECT_DOUBLE_EQ(burst->progress(), 0.5);
}

}  // namespace
}  // namespace hl
