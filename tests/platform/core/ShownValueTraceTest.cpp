// What the trace writes of a component switched on or off (`enabled`) and of the values bars show
// (`fill` of an image, `slider`): one event a frame at most, with the value at the frame's end,
// and none when the frame ends where it began.
#include <gtest/gtest.h>

#include "platform/core/Trace.h"
#include "platform/kits/ProgressBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

class ShownValueTraceTest : public EngineTest {
protected:
    ShownValueTraceTest() { engine.trace().AddSink(trace); }
    ~ShownValueTraceTest() override { engine.trace().RemoveSink(trace); }

    // The kind's events as "frame:path=value".
    std::vector<std::string> Events(const std::string& kind) const {
        std::vector<std::string> out;
        for (const TraceEvent& e : trace.events)
            if (e.kind == kind)
                out.push_back(
                    std::to_string(e.frame) + ":" + e.data.value("path", "") + "=" +
                    e.data["value"].dump() +
                    (e.data.contains("component") ? " " + e.data.value("component", "") : ""));
        return out;
    }

    TraceRecorder trace;
};

TEST_F(ShownValueTraceTest, AFillIsOneEventAFrameWithTheLastValueOfTheFrame) {
    Image& fill = Create("Bar").AddComponent<Image>();
    Frames(1);
    // Changed three times in a frame: the value it ends the frame with, written at the end of it.
    fill.SetFillAmount(0.8);
    fill.SetFillAmount(0.6);
    Frames(1);
    fill.SetFillAmount(0.4);
    fill.SetFillAmount(0.25);
    EXPECT_EQ(Events("fill").size(), 1u) << "a change is written at the frame's end";
    Frames(1);
    // Set to what it shows already, or away and back within a frame: nothing to write.
    fill.SetFillAmount(0.25);
    Frames(1);
    fill.SetFillAmount(0.9);
    fill.SetFillAmount(0.25);
    Frames(1);
    // Clamped to what it already shows.
    fill.SetFillAmount(0);
    Frames(1);
    fill.SetFillAmount(-3);
    Frames(1);
    EXPECT_EQ(Events("fill"), (std::vector<std::string>{"2:Bar=0.6", "3:Bar=0.25", "6:Bar=0.0"}));
}

TEST_F(ShownValueTraceTest, AProgressBarIsTracedThroughItsFillAndASliderByItsValue) {
    GameObject& hud = Create("Hud");
    Image& fill = Create("Fill", &hud).AddComponent<Image>();
    ProgressBar& bar = hud.AddComponent<ProgressBar>();
    bar.fill = &fill;
    Slider& distance = Create("Distance", &hud).AddComponent<Slider>();
    distance.SetRange(0, 800);
    for (int frame = 0; frame < 3; ++frame) {
        bar.SetValue(100 - 25 * frame, 100);
        distance.SetValue(distance.value() + 40);
        distance.SetValue(distance.value() + 10);
        Frames(1);
    }
    // The bar started full, so its first frame changed nothing.
    EXPECT_EQ(Events("fill"), (std::vector<std::string>{"2:Hud/Fill=0.75", "3:Hud/Fill=0.5"}));
    EXPECT_EQ(Events("slider"),
              (std::vector<std::string>{"1:Hud/Distance=50.0", "2:Hud/Distance=100.0",
                                        "3:Hud/Distance=150.0"}));
}

TEST_F(ShownValueTraceTest, ADestroyedOrCopiedBarCarriesNoReport) {
    // Changed, then its scene is gone before the frame ends.
    Create("Gone").AddComponent<Image>().SetFillAmount(0.5);
    engine.ResetScene("Next");
    Image& original = Create("Original").AddComponent<Image>();
    original.SetFillAmount(0.5);
    GameObject& copy = engine.Instantiate(original.gameObject(), nullptr);
    Frames(1);
    // The copy had a report due in its original only; its own change is its own event.
    copy.GetComponent<Image>()->SetFillAmount(0.1);
    Frames(1);
    EXPECT_EQ(Events("fill"),
              (std::vector<std::string>{"1:Original=0.5", "2:Original(Clone)=0.1"}));
}

TEST_F(ShownValueTraceTest, SwitchingAComponentOnOrOffIsAnEventWithItsType) {
    Image& icon = Create("Icon").AddComponent<Image>();
    Slider& slider = Create("Volume").AddComponent<Slider>();
    icon.SetEnabled(false);
    icon.SetEnabled(false);  // no change
    slider.SetEnabled(false);
    Frames(1);
    icon.SetEnabled(true);
    EXPECT_EQ(Events("enabled"),
              (std::vector<std::string>{"0:Icon=false Image", "0:Volume=false Slider",
                                        "1:Icon=true Image"}));
}

TEST_F(ShownValueTraceTest, NothingIsKeptForTheTraceWhileNobodyListens) {
    engine.trace().RemoveSink(trace);
    Image& fill = Create("Bar").AddComponent<Image>();
    fill.SetFillAmount(0.5);
    engine.trace().AddSink(trace);
    Frames(1);
    fill.SetFillAmount(0.5);
    Frames(1);
    EXPECT_TRUE(Events("fill").empty());
}

}  // namespace
}  // namespace hl
