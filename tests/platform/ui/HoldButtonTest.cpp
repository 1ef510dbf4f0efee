// Held buttons: a press runs onPress once, the release runs onRelease, with their arguments;
// nothing is taken while the button is inactive, disabled or not interactable, and a held button
// that goes away lets go.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/HoldButton.h"
#include "support/ProbeComponents.h"

namespace hl::test {
namespace {

// Drives a HoldButton directly, without pointer input, and watches its effect on a ProbeTarget in
// the same scene. The fixture binds press to speed 1 and flag true, and release to speed 0 and
// flag false, so the target's two fields tell which list of bindings ran last. Tests that need
// other bindings replace onPress before pressing. The fixture's pointers refer to components
// created through the engine's active scene.
class HoldButtonTest : public ::testing::Test {
protected:
    HoldButtonTest() {
        engine.ResetScene("Ui");
        target = &engine.activeScene().CreateObject("Target").AddComponent<ProbeTarget>();
        GameObject& object = engine.activeScene().CreateObject("Pedal");
        button = &object.AddComponent<HoldButton>();
        button->onPress = {{target, "SetSpeed", 1.0}, {target, "SetFlag", true}};
        button->onRelease = {{target, "SetSpeed", 0.0}, {target, "SetFlag", false}};
    }

    Engine engine;
    ProbeTarget* target = nullptr;
    HoldButton* button = nullptr;
};

TEST_F(HoldButtonTest, PressAndReleaseRunTheirOwnBindingsWithTheirArguments) {
    EXPECT_TRUE(button->Press());
    EXPECT_TRUE(button->isHeld());
    EXPECT_EQ(target->speed, 1.0f);
    EXPECT_TRUE(target->flag);
    // A second press while held is not a new press: the pedal is already down.
    target->speed = 0.5f;
    // 0.5 is a value neither list of bindings writes, so finding it unchanged proves that no
    // binding ran.
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(target->speed, 0.5f);

    EXPECT_TRUE(button->Release());
    EXPECT_FALSE(button->isHeld());
    EXPECT_EQ(target->speed, 0.0f);
    EXPECT_FALSE(target->flag);
    // Letting go of a button that is not held does nothing.
    target->speed = 0.5f;
    EXPECT_FALSE(button->Release());
    EXPECT_EQ(target->speed, 0.5f);
}

TEST_F(HoldButtonTest, AnIntegerArgumentReachesAFloatParameter) {
    // Replaces the whole list, so this press makes one call; the integer 3 must arrive as 3.0f.
    button->onPress = {{target, "SetSpeed", std::int64_t{3}}};
    ASSERT_TRUE(button->Press());
    EXPECT_EQ(target->speed, 3.0f);
}

TEST_F(HoldButtonTest, AButtonThatCannotBePressedTakesNothing) {
    struct Case {
        const char* what;
        void (*makeUnpressable)(HoldButton&);
    };
    const Case cases[] = {
        {"not interactable", [](HoldButton& b) { b.interactable = false; }},
        {"disabled", [](HoldButton& b) { b.SetEnabled(false); }},
        {"inactive", [](HoldButton& b) { b.gameObject().SetActive(false); }},
    };
    // The button is made pressable again first, so each case is refused for its own reason and not
    // for one left by the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button->interactable = true;
        button->SetEnabled(true);
        button->gameObject().SetActive(true);
        target->speed = 0.5f;
        c.makeUnpressable(*button);
        EXPECT_FALSE(button->IsPressable());
        EXPECT_FALSE(button->Press());
        EXPECT_FALSE(button->isHeld());
        // Also shows that hiding or disabling a button that is not held runs no release, which
        // would have set the speed to 0.
        EXPECT_EQ(target->speed, 0.5f);
    }
}

TEST_F(HoldButtonTest, AHeldButtonThatIsHiddenLetsGo) {
    ASSERT_TRUE(button->Press());
    // Hiding has to run the release bindings as well as clear the held state, or the target would
    // stay at speed 1.
    button->gameObject().SetActive(false);
    EXPECT_FALSE(button->isHeld());
    EXPECT_EQ(target->speed, 0.0f);
    EXPECT_FALSE(target->flag);
}

TEST_F(HoldButtonTest, ABindingToAMissingMethodWarnsAndTheOthersStillRun) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    // The broken binding comes first, so the flag is set only if the run goes on past it.
    button->onPress = {{target, "NoSuchMethod", 1.0}, {target, "SetFlag", true}};
    EXPECT_TRUE(button->Press());
    EXPECT_TRUE(target->flag);
    bool warned = false;
    for (const TraceEvent& e : recorder.events) warned = warned || e.kind == "warning";
    EXPECT_TRUE(warned);
    // The recorder is a local and ends before the fixture's engine does, so it is detached first.
    engine.trace().RemoveSink(recorder);
}

TEST_F(HoldButtonTest, ItIsPressedByNameAsScriptsAndBindingsDo) {
    ASSERT_TRUE(button->CallMethod("Press"));
    EXPECT_TRUE(button->isHeld());
    ASSERT_TRUE(button->CallMethod("Release"));
    EXPECT_FALSE(button->isHeld());
    EXPECT_EQ(target->speed, 0.0f);
}

}  // namespace
}  // namespace hl::test
