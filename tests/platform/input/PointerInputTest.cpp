// Pointer input against a small UI: a click lands on exactly the button under it and only when
// pressed and released there, panels block what lies behind them, hold buttons stay held while
// their pointer is down (also beside a swipe), drags on the world turn the player, drags on a
// scroll view scroll it, world-space buttons are hit through the camera, and hover follows the UI.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/input/PointerInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchStick.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

constexpr double kWidth = 1280, kHeight = 720;

class PointerInputTest : public EngineTest {
protected:
    PointerInputTest() {
        canvas.AddComponent<Canvas>().referenceResolution = {kWidth, kHeight};
        pointer.SetScreenSize(kWidth, kHeight);
        engine.trace().AddSink(trace);
    }
    // The engine outlives the fixture's members; what its teardown reports goes nowhere.
    ~PointerInputTest() override { engine.trace().RemoveSink(trace); }
    // A rectangle from its bottom-left corner, in screen pixels (the reference equals the screen).
    GameObject& Ui(std::string name, GameObject* parent, Rect r) {
        GameObject& o = Create(std::move(name), parent);
        RectTransform& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = r.position();
        rt.sizeDelta = r.size();
        return o;
    }
    Button& ButtonAt(std::string name, Rect r, GameObject* parent = nullptr) {
        Button& b = Ui(name, parent ? parent : &canvas, r).AddComponent<Button>();
        b.AddListener([this, name] { clicked.push_back(name); });
        return b;
    }
    void Click(Vector2 at, int id = PointerInput::kMouse) {
        pointer.Down(id, at);
        pointer.Up(id, at);
    }
    // The trace events of a kind, as "kind path".
    std::vector<std::string> Events(const std::string& kind) const {
        std::vector<std::string> out;
        for (const TraceEvent& e : trace.events)
            if (e.kind == kind) out.push_back(e.data.value("path", ""));
        return out;
    }

    GameObject& canvas = Create("Canvas");
    PointerInput pointer{engine};
    TraceRecorder trace;
    std::vector<std::string> clicked;
};

TEST_F(PointerInputTest, AClickLandsOnExactlyTheButtonUnderIt) {
    ButtonAt("Play", {100, 100, 200, 80});
    ButtonAt("Shop", {300, 100, 200, 80});  // shares the edge x = 300 with Play
    struct Case {
        Vector2 at;
        std::vector<std::string> clicked;
    };
    const Case cases[] = {
        {{150, 140}, {"Play"}}, {{299.5, 179}, {"Play"}}, {{300, 100}, {"Shop"}},
        {{499, 100}, {"Shop"}}, {{500, 140}, {}},         {{200, 99}, {}},
        {{200, 180}, {}},       {{640, 500}, {}},
    };
    for (const Case& c : cases) {
        clicked.clear();
        Click(c.at);
        EXPECT_EQ(clicked, c.clicked) << "at " << c.at.x << ", " << c.at.y;
    }
    EXPECT_EQ(Events("click"), (std::vector<std::string>{"Canvas/Play", "Canvas/Play",
                                                         "Canvas/Shop", "Canvas/Shop"}));
}

TEST_F(PointerInputTest, OnlyAPressAndReleaseOnTheSameButtonClicksIt) {
    Button& play = ButtonAt("Play", {100, 100, 200, 80});
    ButtonAt("Shop", {400, 100, 200, 80});
    pointer.Down(PointerInput::kMouse, {150, 140});
    EXPECT_TRUE(play.pointer.pressed);
    pointer.Move(PointerInput::kMouse, {450, 140});
    pointer.Up(PointerInput::kMouse, {450, 140});  // let go over another button
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(play.pointer.pressed);
    pointer.Down(PointerInput::kMouse, {700, 140});  // pressed beside, released on it
    pointer.Up(PointerInput::kMouse, {150, 140});
    EXPECT_TRUE(clicked.empty());
    pointer.Down(PointerInput::kMouse, {150, 140});  // out and back in before the release
    pointer.Move(PointerInput::kMouse, {700, 400});
    pointer.Up(PointerInput::kMouse, {160, 150});
    EXPECT_EQ(clicked, std::vector<std::string>{"Play"});
}

TEST_F(PointerInputTest, APanelOverAButtonBlocksIt) {
    Button& play = ButtonAt("Play", {100, 100, 200, 80});
    GameObject& panel = Ui("Popup", &canvas, {0, 0, 250, 720});  // covers the left of Play
    panel.AddComponent<Image>();
    Click({150, 140});
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(play.pointer.pressed);
    Click({280, 140});  // the part of Play the panel leaves free
    EXPECT_EQ(clicked, std::vector<std::string>{"Play"});
    panel.GetComponent<Image>()->raycastTarget = false;  // a picture pointers pass through
    Click({150, 140});
    EXPECT_EQ(clicked.size(), 2u);
    panel.SetActive(false);
    play.interactable = false;  // shown but not usable: taken, and nothing happens
    Click({150, 140});
    EXPECT_EQ(clicked.size(), 2u);
}

TEST_F(PointerInputTest, HoldButtonsStayHeldWhileTheirPointerIsDown) {
    HoldButton& gas = Ui("Gas", &canvas, {1100, 50, 120, 200}).AddComponent<HoldButton>();
    HoldButton& brake = Ui("Brake", &canvas, {60, 50, 120, 200}).AddComponent<HoldButton>();
    pointer.Down(1, {1150, 100});
    EXPECT_TRUE(gas.isHeld());
    for (int i = 0; i < 3; ++i) {
        pointer.BeginFrame();
        Frames(1);
    }
    pointer.Move(1, {900, 400});  // a thumb sliding off a pedal keeps it down
    pointer.BeginFrame();
    EXPECT_TRUE(gas.isHeld());
    pointer.Down(2, {100, 100});  // a second finger on the other pedal
    EXPECT_TRUE(brake.isHeld());
    pointer.Up(1, {900, 400});
    EXPECT_FALSE(gas.isHeld());
    EXPECT_TRUE(brake.isHeld());
    pointer.Cancel(2);  // a lost touch lets go too
    EXPECT_FALSE(brake.isHeld());
    EXPECT_EQ(Events("press"), (std::vector<std::string>{"Canvas/Gas", "Canvas/Brake"}));
    EXPECT_EQ(Events("release"), (std::vector<std::string>{"Canvas/Gas", "Canvas/Brake"}));
    EXPECT_TRUE(clicked.empty());
}

TEST_F(PointerInputTest, AHiddenHoldButtonIsNotReleasedTwice) {
    GameObject& gasObject = Ui("Gas", &canvas, {1100, 50, 120, 200});
    HoldButton& gas = gasObject.AddComponent<HoldButton>();
    pointer.Down(1, {1150, 100});
    gasObject.SetActive(false);  // the layer hides: the button lets go by itself
    pointer.Up(1, {1150, 100});
    EXPECT_FALSE(gas.isHeld());
    EXPECT_EQ(Events("release").size(), 1u);
}

TEST_F(PointerInputTest, ADragOnTheWorldTurnsThePlayerForTheFramesItMoves) {
    InputState& input = engine.input();
    input.SetAxis("Mouse X", 3);  // set by someone else: left alone until a swipe comes
    pointer.BeginFrame();
    EXPECT_EQ(input.Axis("Mouse X"), 3);
    pointer.Down(PointerInput::kMouse, {600, 300});
    EXPECT_TRUE(pointer.HoldsWorld(PointerInput::kMouse));
    pointer.Move(PointerInput::kMouse, {640, 320});
    pointer.Move(PointerInput::kMouse, {672, 300});  // 72 px right over the frame
    pointer.BeginFrame();
    EXPECT_DOUBLE_EQ(input.Axis("Mouse X"), 72 * 180 / kHeight);
    pointer.Move(PointerInput::kMouse, {636, 300});
    pointer.BeginFrame();
    EXPECT_DOUBLE_EQ(input.Axis("Mouse X"), -36 * 180 / kHeight);
    pointer.BeginFrame();  // held still: no turn
    EXPECT_EQ(input.Axis("Mouse X"), 0);
    pointer.Up(PointerInput::kMouse, {636, 300});
    EXPECT_FALSE(pointer.AnyHoldsWorld());
    input.SetAxis("Mouse X", 5);
    pointer.BeginFrame();
    EXPECT_EQ(input.Axis("Mouse X"), 5);
    pointer.Look(2);  // a stick's turn goes the same way
    pointer.BeginFrame();
    EXPECT_EQ(input.Axis("Mouse X"), 2);
}

TEST_F(PointerInputTest, ARightDragLooksEvenOverAButtonAndNeverClicks) {
    ButtonAt("Play", {100, 100, 200, 80});
    pointer.Down(PointerInput::kMouse, {150, 140}, PointerButton::secondary);
    EXPECT_FALSE(pointer.HoldsWorld(PointerInput::kMouse));  // looking, not holding the trigger
    pointer.Move(PointerInput::kMouse, {110, 140});
    pointer.BeginFrame();
    EXPECT_DOUBLE_EQ(engine.input().Axis("Mouse X"), -40 * 180 / kHeight);
    pointer.Up(PointerInput::kMouse, {110, 140});
    EXPECT_TRUE(clicked.empty());
}

TEST_F(PointerInputTest, APedalHeldWhileAnotherFingerSwipes) {
    HoldButton& gas = Ui("Gas", &canvas, {1100, 50, 120, 200}).AddComponent<HoldButton>();
    pointer.Down(1, {1150, 100});
    pointer.Down(2, {600, 400});
    pointer.Move(2, {500, 400});
    pointer.Move(1, {1160, 110});  // the pedal finger's own wobble turns nothing
    pointer.BeginFrame();
    EXPECT_TRUE(gas.isHeld());
    EXPECT_DOUBLE_EQ(engine.input().Axis("Mouse X"), -100 * 180 / kHeight);
    EXPECT_TRUE(pointer.HoldsWorld(2));
    EXPECT_FALSE(pointer.HoldsWorld(1));
}

TEST_F(PointerInputTest, DragsScrollAViewAndAButtonUnderADragIsNotClicked) {
    // A 400 × 200 view on a list 400 × 600 tall: 400 px of overflow, starting at the top.
    GameObject& view = Ui("List", &canvas, {100, 100, 400, 200});
    view.AddComponent<Image>();
    ScrollView& scroll = view.AddComponent<ScrollView>();
    GameObject& content = Create("Content", &view);
    RectTransform& rt = content.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
    rt.sizeDelta = {400, 600};
    scroll.content = &content;
    ButtonAt("Item", {0, 500, 400, 100}, &content);  // the top row, on screen at y 200…300
    std::vector<PointerAction> told;
    pointer.onAction = [&](const PointerAction& a) { told.push_back(a); };

    pointer.Down(PointerInput::kMouse, {300, 250});  // on the item
    pointer.Move(PointerInput::kMouse, {300, 254});  // within the threshold: still a press
    pointer.Up(PointerInput::kMouse, {300, 254});
    EXPECT_EQ(clicked, std::vector<std::string>{"Item"});
    EXPECT_EQ(scroll.verticalNormalizedPosition(), 1);

    pointer.Down(PointerInput::kMouse, {300, 250});
    pointer.Move(PointerInput::kMouse, {300, 350});  // dragged up a quarter of the overflow
    EXPECT_DOUBLE_EQ(scroll.verticalNormalizedPosition(), 0.75);
    pointer.Move(PointerInput::kMouse, {300, 450});
    pointer.Up(PointerInput::kMouse, {300, 450});
    EXPECT_DOUBLE_EQ(scroll.verticalNormalizedPosition(), 0.5);
    EXPECT_EQ(clicked.size(), 1u);  // the drag began on the item and did not click it

    pointer.Down(PointerInput::kMouse, {450, 120});   // on the view's own background
    pointer.Move(PointerInput::kMouse, {450, 2000});  // far past the end: clamped
    pointer.Up(PointerInput::kMouse, {450, 2000});
    EXPECT_EQ(scroll.verticalNormalizedPosition(), 0);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().kind, PointerAction::Kind::click);
    EXPECT_EQ(told.back().kind, PointerAction::Kind::scrollVertical);
    EXPECT_EQ(told.back().object, &view);
    EXPECT_EQ(told.back().value, 0);
}

TEST_F(PointerInputTest, WorldSpaceButtonsAreHitThroughTheCameraThatShowsThem) {
    Camera& camera = Create("Cam").AddComponent<Camera>();
    camera.transform().SetPosition({0, 0, -10});
    GameObject& sign = Create("HackCanvas");
    Canvas& world = sign.AddComponent<Canvas>();
    world.renderMode = RenderMode::worldSpace;
    sign.AddComponent<RectTransform>().sizeDelta = {200, 100};
    GameObject& hack = Create("Hack", &sign);
    RectTransform& rt = hack.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    hack.AddComponent<Button>().AddListener([this] { clicked.push_back("Hack"); });
    Click({640, 360});
    EXPECT_EQ(clicked, std::vector<std::string>{"Hack"});
    camera.transform().SetEulerAngles({0, 180, 0});  // turned away, the press is on the world
    pointer.Down(PointerInput::kMouse, {640, 360});
    EXPECT_TRUE(pointer.HoldsWorld(PointerInput::kMouse));
    pointer.Up(PointerInput::kMouse, {640, 360});
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(PointerInputTest, HoverFollowsTheMouseAndTheUiUnderIt) {
    Button& play = ButtonAt("Play", {100, 100, 200, 80});
    pointer.Move(PointerInput::kMouse, {150, 140});
    pointer.BeginFrame();
    EXPECT_TRUE(play.pointer.hovered);
    play.gameObject().GetComponent<RectTransform>()->anchoredPosition = {600, 100};
    pointer.BeginFrame();  // the button moved away under a still mouse
    EXPECT_FALSE(play.pointer.hovered);
    pointer.Move(PointerInput::kMouse, {650, 140});
    pointer.BeginFrame();
    EXPECT_TRUE(play.pointer.hovered);
    pointer.Down(PointerInput::kMouse, {650, 140});
    pointer.Move(PointerInput::kMouse, {1000, 500});
    pointer.BeginFrame();  // pressed, then dragged off: no longer shows pressed
    EXPECT_FALSE(play.pointer.pressed);
    EXPECT_FALSE(play.pointer.hovered);
    pointer.Move(PointerInput::kMouse, {650, 140});
    pointer.BeginFrame();
    EXPECT_TRUE(play.pointer.pressed);
    pointer.MouseLeft();
    EXPECT_FALSE(play.pointer.hovered);
}

TEST_F(PointerInputTest, ActionsAreToldBeforeTheyAreDone) {
    ButtonAt("Play", {100, 100, 200, 80});
    Ui("Gas", &canvas, {1100, 50, 120, 200}).AddComponent<HoldButton>();
    std::vector<std::string> seen;
    pointer.onAction = [&](const PointerAction& a) {
        seen.push_back(a.object->name() + " after " + std::to_string(trace.events.size()));
    };
    Click({150, 140});
    Click({1150, 100}, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"Play after 0", "Gas after 1", "Gas after 2"}));
}

TEST_F(PointerInputTest, AnInteractableSliderTakesThePointersPlaceAlongIt) {
    ButtonAt("Behind", {100, 100, 400, 40});
    Slider& volume = Ui("Volume", &canvas, {100, 100, 400, 40}).AddComponent<Slider>();
    volume.SetValue(1);
    volume.interactable = true;
    std::vector<double> told;
    pointer.onAction = [&](const PointerAction& a) {
        if (a.kind == PointerAction::Kind::slide) told.push_back(a.value);
    };
    // A press sets the value where it lands, a drag follows the pointer, past the ends too.
    pointer.Down(PointerInput::kMouse, {200, 120});
    EXPECT_DOUBLE_EQ(volume.value(), 0.25);
    pointer.Move(PointerInput::kMouse, {400, 160});  // above the slider: only x counts
    EXPECT_DOUBLE_EQ(volume.value(), 0.75);
    pointer.Move(PointerInput::kMouse, {40, 120});
    EXPECT_DOUBLE_EQ(volume.value(), 0);
    pointer.Up(PointerInput::kMouse, {40, 120});
    EXPECT_EQ(told, (std::vector<double>{0.25, 0.75, 0}));
    EXPECT_TRUE(clicked.empty());
    // A gauge only shows its value: the press goes to the button behind it.
    volume.interactable = false;
    Click({300, 120});
    EXPECT_DOUBLE_EQ(volume.value(), 0);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Behind"}));
}

}  // namespace
}  // namespace hl

namespace hl {
namespace {

// The walking stick: a 200-pixel pad (radius 100) at the bottom left, its knob in the middle.
class TouchStickTest : public PointerInputTest {
protected:
    TouchStickTest() : pad(Ui("Stick", &canvas, {50, 50, 200, 200})), knob(Ui("Knob", &pad, {})) {
        pad.AddComponent<Image>();
        RectTransform* k = knob.GetComponent<RectTransform>();
        k->anchorMin = k->anchorMax = k->pivot = {0.5, 0.5};
        stick.knob = k;
    }
    GameObject& pad;
    GameObject& knob;
    TouchStick& stick = pad.AddComponent<TouchStick>();
};

TEST_F(TouchStickTest, AFingerTiltsTheStickTowardsWhereItIsDraggedUpToThePadsEdge) {
    struct Case {
        Vector2 at;
        Vector2 tilt;
    };
    const Case cases[] = {
        {{150, 150}, {0, 0}}, {{200, 150}, {0.5, 0}}, {{150, 75}, {0, -0.75}},
        {{155, 150}, {0, 0}}, {{450, 150}, {1, 0}},   {{50, 250}, {-0.7071, 0.7071}},
    };
    pointer.Down(1, {150, 150});
    ASSERT_TRUE(stick.isHeld());
    for (const Case& c : cases) {
        pointer.Move(1, c.at);
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y);
        EXPECT_NEAR(stick.tilt().x, c.tilt.x, 1e-4);
        EXPECT_NEAR(stick.tilt().y, c.tilt.y, 1e-4);
        EXPECT_NEAR(pointer.StickTilt().x, c.tilt.x, 1e-4);
    }
    // The knob shows the tilt, at most at the edge.
    EXPECT_NEAR(knob.GetComponent<RectTransform>()->anchoredPosition.x, -70.71, 0.01);
    pointer.Up(1, {50, 250});
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.tilt().x, 0);
    EXPECT_EQ(pointer.StickTilt().y, 0);
    EXPECT_EQ(knob.GetComponent<RectTransform>()->anchoredPosition.x, 0);
}

TEST_F(TouchStickTest, OneFingerWalksWhileOthersFireAndSwipe) {
    HoldButton& fire = Ui("Fire", &canvas, {1100, 50, 120, 200}).AddComponent<HoldButton>();
    pointer.Down(1, {150, 150});
    pointer.Down(2, {1150, 100});
    pointer.Down(3, {600, 400});
    pointer.Move(1, {150, 250});
    pointer.Move(3, {650, 400});
    pointer.BeginFrame();
    EXPECT_TRUE(fire.isHeld());
    EXPECT_EQ(pointer.StickTilt().y, 1);
    EXPECT_DOUBLE_EQ(engine.input().Axis("Mouse X"),
                     50 * 180 / kHeight);  // the stick turns nothing
    // The stick's layer hides under the finger: it centres, and the finger's release is no press.
    pad.SetActive(false);
    EXPECT_EQ(pointer.StickTilt().y, 0);
    pointer.Up(1, {150, 250});
    pointer.Cancel(2);
    EXPECT_EQ(Events("press"), (std::vector<std::string>{"Canvas/Stick", "Canvas/Fire"}));
    EXPECT_EQ(Events("release"), (std::vector<std::string>{"Canvas/Stick", "Canvas/Fire"}));
}

}  // namespace
}  // namespace hl
