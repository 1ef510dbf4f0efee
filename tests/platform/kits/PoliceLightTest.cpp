// The police light: lamps taking turns on game time while on, the siren with them, and both
// dark and silent when switched off.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Trace.h"
#include "platform/kits/car/PoliceLight.h"
#include "platform/time/Time.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

class PoliceLightTest : public EngineTest {
protected:
    // Intervals and frames are binary fractions so the swaps fall on known frames.
    static constexpr double kInterval = 0.25;
    static constexpr double kTick = 0.125;

    PoliceLightTest() {
        GameObject& car = Create("PoliceCar");
        red = &Create("Red", &car);
        blue = &Create("Blue", &car);
        siren = &car.AddComponent<AudioSource>();
        siren->clip = &engine.assets().AddAudioClip({.name = "Siren", .length = 1});
        light = &car.AddComponent<PoliceLight>();
        light->redLight = red;
        light->blueLight = blue;
        light->siren = siren;
        light->flashInterval = kInterval;
        engine.trace().AddSink(recorder);
    }
    ~PoliceLightTest() override { engine.trace().RemoveSink(recorder); }

    // "R", "B" or "-" for the lamp objects that are active.
    [[nodiscard]] std::string Lamps() const {
        if (red->activeSelf() && blue->activeSelf()) return "RB";
        if (red->activeSelf()) return "R";
        if (blue->activeSelf()) return "B";
        return "-";
    }
    // The lamps seen after each of `count` frames.
    std::string Watch(int count, double seconds = kTick) {
        std::string seen;
        for (int i = 0; i < count; ++i) {
            engine.Frame(seconds);
            seen += Lamps();
        }
        return seen;
    }

    GameObject* red = nullptr;
    GameObject* blue = nullptr;
    AudioSource* siren = nullptr;
    PoliceLight* light = nullptr;
    TraceRecorder recorder;
};

TEST_F(PoliceLightTest, StartsDarkAndSilentEvenWhenTheSceneLeftTheLampsLit) {
    Frames(1, kTick);
    EXPECT_FALSE(light->lightsOn());
    EXPECT_EQ(Lamps(), "-");
    EXPECT_EQ(Watch(4), "----");
    EXPECT_FALSE(siren->isPlaying());
}

TEST_F(PoliceLightTest, APatrolCarSetToArriveFlashingLightsUpWhenItStarts) {
    light->lightsOnAtStart = true;
    EXPECT_FALSE(light->lightsOn()) << "not before it starts";
    Frames(1, kTick);
    EXPECT_TRUE(light->lightsOn());
    EXPECT_TRUE(siren->isPlaying());
    EXPECT_EQ(Watch(4), "BBRR") << "its first frame already counted toward the red lamp";
}

TEST_F(PoliceLightTest, WhileOnTheLampsTakeTurnsEveryIntervalWithTheSirenSounding) {
    Frames(1, kTick);
    light->SetLightsOn(true);
    EXPECT_TRUE(light->lightsOn());
    EXPECT_EQ(Lamps(), "R");
    EXPECT_TRUE(siren->isPlaying());
    EXPECT_TRUE(siren->loop);
    // Two frames per interval: red, then blue from the end of the second frame on.
    EXPECT_EQ(Watch(8), "RBBRRBBR");
    EXPECT_TRUE(siren->isPlaying());
}

TEST_F(PoliceLightTest, SwitchingOffDarkensBothAndStopsTheSirenAndOnAgainStartsWithRed) {
    Frames(1, kTick);
    light->SetLightsOn(true);
    EXPECT_EQ(Watch(2), "RB");
    light->SetLightsOn(false);
    EXPECT_FALSE(light->lightsOn());
    EXPECT_EQ(Lamps(), "-");
    EXPECT_FALSE(siren->isPlaying());
    EXPECT_EQ(Watch(4), "----");

    light->SetLightsOn(true);
    EXPECT_EQ(Lamps(), "R");
    EXPECT_TRUE(siren->isPlaying());
    EXPECT_EQ(Watch(2), "RB");
}

TEST_F(PoliceLightTest, AskingForTheStateItIsInKeepsTheRhythm) {
    Frames(1, kTick);
    light->SetLightsOn(true);
    EXPECT_EQ(Watch(1), "R");
    light->SetLightsOn(true);
    EXPECT_EQ(Watch(1), "B");
}

TEST_F(PoliceLightTest, FlashesOnGameTimeSoAPauseHoldsTheLamps) {
    Frames(1, kTick);
    light->SetLightsOn(true);
    Time::SetTimeScale(0);
    EXPECT_EQ(Watch(6), "RRRRRR");
    Time::SetTimeScale(1);
    EXPECT_EQ(Watch(2), "RB");
}

TEST_F(PoliceLightTest, AFrameCoveringSeveralIntervalsSwapsOncePerInterval) {
    light->flashInterval = 0.0625;
    Frames(1, kTick);
    light->SetLightsOn(true);
    struct Case {
        double frame;
        const char* after;
    };
    // From red: three intervals end on blue, two more on blue again, one on red.
    const Case cases[] = {{0.1875, "B"}, {0.125, "B"}, {0.0625, "R"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(Watch(1, c.frame), c.after);
    }
}

TEST_F(PoliceLightTest, WithoutAPositiveIntervalTheRedLampStaysLitAndAWarningIsLeft) {
    light->flashInterval = 0;
    Frames(1, kTick);
    recorder.events.clear();
    light->SetLightsOn(true);
    EXPECT_EQ(Watch(3), "RRR");
    bool warned = false;
    for (const TraceEvent& e : recorder.events) warned = warned || e.kind == "warning";
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace hl
