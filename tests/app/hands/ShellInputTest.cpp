// The shells' shared inputs: one key table gives the desktop window (USB usages, SDL's scancodes)
// and the page (KeyboardEvent.code) the same names, and the frame's movement comes from the keys,
// else a pad's stick, else the on-screen touch stick.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/hands/ShellInput.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchStick.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

TEST(KeyTableTest, BothShellsNameEveryKeyAlike) {
    struct Case {
        int usage;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {4, "KeyA", "A"},
        {26, "KeyW", "W"},
        {29, "KeyZ", "Z"},
        {30, "Digit1", "1"},
        {38, "Digit9", "9"},
        {39, "Digit0", "0"},
        {44, "Space", "space"},
        {40, "Enter", "return"},
        {225, "ShiftLeft", "left shift"},
        {229, "ShiftRight", "right shift"},
        {224, "ControlLeft", "left ctrl"},
        {82, "ArrowUp", "up"},
        {80, "ArrowLeft", "left"},
        {75, "PageUp", "page up"},
        {78, "PageDown", "page down"},
        {58, "F1", "f1"},
        {69, "F12", "f12"},
        // Escape is the shells' pause key; F11 is the browser's and the window's full screen.
        {41, "Escape", ""},
        {68, "F11", ""},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KeyNameOfUsage(c.usage), c.name);
        EXPECT_EQ(KeyNameOfCode(c.code), c.name);
    }
    EXPECT_EQ(KeyNameOfCode("KeyWW"), "");
    EXPECT_EQ(KeyNameOfCode("Digit"), "");
    // Every named key is one a recording watches.
    const InputNames names = ShellInput::Names();
    for (const Case& c : cases) {
        if (!*c.name) continue;
        EXPECT_NE(std::find(names.keys.begin(), names.keys.end(), c.name), names.keys.end())
            << c.name;
    }
}

class ShellInputTest : public EngineTest {
protected:
    ShellInputTest() {
        canvas.AddComponent<Canvas>().referenceResolution = {1280, 720};
        hands.pointer().SetScreenSize(1280, 720);
        GameObject& pad = Create("Stick", &canvas);
        RectTransform& rt = pad.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {50, 50};
        rt.sizeDelta = {200, 200};
        pad.AddComponent<Image>();
        pad.AddComponent<TouchStick>();
    }
    double Axis(const char* name) { return engine.input().Axis(name); }

    GameObject& canvas = Create("Canvas");
    ShellInput hands{engine};
};

TEST_F(ShellInputTest, TheKeysMoveElseThePadsStickElseTheTouchStick) {
    hands.pointer().Down(1, {150, 150});
    hands.pointer().Move(1, {200, 250});  // half right, fully up
    hands.BeginFrame({});
    EXPECT_NEAR(Axis("Horizontal"), 0.4472, 1e-4);
    EXPECT_NEAR(Axis("Vertical"), 0.8944, 1e-4);
    ShellInput::Extra pad;
    pad.stick = {-0.5, 0};
    hands.BeginFrame(pad);
    EXPECT_EQ(Axis("Horizontal"), -0.5);
    EXPECT_NEAR(Axis("Vertical"), 0.8944, 1e-4);  // the pad's stick rests on this axis
    hands.Key(ShellInput::Device::keyboard, "D", true);
    hands.Key(ShellInput::Device::keyboard, "S", true);
    hands.BeginFrame(pad);
    EXPECT_EQ(Axis("Horizontal"), 1);
    EXPECT_EQ(Axis("Vertical"), -1);
    hands.Key(ShellInput::Device::keyboard, "D", false);
    hands.Key(ShellInput::Device::keyboard, "S", false);
    hands.pointer().Up(1, {200, 250});
    hands.BeginFrame({});
    EXPECT_EQ(Axis("Horizontal"), 0);
    EXPECT_EQ(Axis("Vertical"), 0);
    // A touch on the stick is a touch control; a key afterwards is the keyboard again.
    EXPECT_EQ(hands.device(), ControlModeChoice::simple);
    hands.pointer().Down(2, {150, 150});
    EXPECT_EQ(hands.device(), ControlModeChoice::touch);
}

TEST_F(ShellInputTest, ATapShorterThanAFrameShowsForOneFrameAndQSwapsOnce) {
    hands.Key(ShellInput::Device::keyboard, "Q", true);
    hands.Key(ShellInput::Device::keyboard, "Q", true);  // held on: no second swap
    hands.Key(ShellInput::Device::keyboard, "Q", false);
    hands.BeginFrame({});
    EXPECT_TRUE(engine.input().Key("Q"));
    EXPECT_EQ(Axis("Mouse ScrollWheel"), ShellInput::kWheelStep);
    hands.BeginFrame({});
    EXPECT_FALSE(engine.input().Key("Q"));
    EXPECT_EQ(Axis("Mouse ScrollWheel"), 0);
}

}  // namespace
}  // namespace hl
