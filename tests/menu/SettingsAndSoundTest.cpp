// The vibration setting across scene loads, its button pair, and the layered button click.
#include <gtest/gtest.h>

#include "menu/SettingsManager.h"
#include "menu/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace hl {
namespace {

// Checks that the vibration setting reaches code in a later scene, and that quick button clicks
// overlap. A press passes its value to ToggleVibration, which updates the component and swaps the
// visible button. The static IsVibrationOn() answers through the registered instance or, once that
// scene is gone, with the value it left behind. The sound test builds its own engine and steps
// time by hand to see when each click ends.
class SettingsTest : public ::testing::Test {
protected:
    // The menu's settings with its two buttons as the scene shows them: vibration on.
    SettingsManager& BuildMenu() {
        // Resetting discards the previous scene and its components, so a second call in one test
        // acts as a return to the menu and points `on` and `off` at the new buttons.
        Scene& scene = engine.ResetScene("MainMenu");
        on = &scene.CreateObject("VibrationOnBtn");
        on->SetActive(false);
        off = &scene.CreateObject("VibrationOffBtn");
        auto& settings = scene.CreateObject("Settings").AddComponent<SettingsManager>();
        settings.vibrationOnBtn = on;
        settings.vibrationOffBtn = off;
        Bind(*on, settings, true);
        Bind(*off, settings, false);
        engine.Frame(1 / 60.0);
        return settings;
    }
    // The value travels in the binding, so both buttons call the same method and differ only in
    // this argument.
    static void Bind(GameObject& object, SettingsManager& settings, bool value) {
        object.AddComponent<Button>().onClick.push_back({&settings, "ToggleVibration", value});
    }
    // ASSERT needs a void function and leaves only this helper, not the calling test. It fails for
    // a hidden button, so each press also confirms that the button was showing.
    static void Press(GameObject* button) { ASSERT_TRUE(button->GetComponent<Button>()->Click()); }

    Engine engine;
    GameObject* on = nullptr;
    GameObject* off = nullptr;
};

TEST_F(SettingsTest, EachButtonSetsTheSettingAndSwapsThePair) {
    SettingsManager& settings = BuildMenu();
    Press(off);
    EXPECT_FALSE(settings.isVibrate);
    EXPECT_FALSE(SettingsManager::IsVibrationOn());
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    Press(on);
    EXPECT_TRUE(settings.isVibrate);
    EXPECT_TRUE(SettingsManager::IsVibrationOn());
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
}

TEST_F(SettingsTest, TheSettingOutlivesItsSceneUntilANewSettingsComponentRegisters) {
    BuildMenu();
    Press(off);
    engine.ResetScene("Gameplay");
    engine.Frame(1 / 60.0);
    // The instance is gone with its scene, yet the static question still gets the last answer,
    // off.
    EXPECT_EQ(SettingsManager::instance.get(), nullptr);
    EXPECT_FALSE(SettingsManager::IsVibrationOn());

    // The new component registers with its own default, on, which replaces the carried value.
    SettingsManager& fresh = BuildMenu();
    EXPECT_EQ(SettingsManager::instance.get(), &fresh);
    EXPECT_TRUE(SettingsManager::IsVibrationOn());
}

TEST_F(SettingsTest, AValueWrittenStraightIntoTheFieldIsCarriedToo) {
    // No toggle call announces this change, so the carried value has to come from the field itself
    // when the scene is discarded.
    BuildMenu().isVibrate = false;
    engine.ResetScene("Gameplay");
    EXPECT_FALSE(SettingsManager::IsVibrationOn());
}

TEST_F(SettingsTest, ASecondComponentInTheSameSceneDoesNotChangeWhatTheMissionReads) {
    SettingsManager& first = BuildMenu();
    auto& second =
        engine.activeScene().CreateObject("MoreSettings").AddComponent<SettingsManager>();
    EXPECT_EQ(SettingsManager::instance.get(), &first);
    // Changes only the second component. The first stays the registered instance and is still on,
    // so on is what the next scene reads.
    second.ToggleVibration(false);
    engine.ResetScene("Gameplay");
    EXPECT_TRUE(SettingsManager::IsVibrationOn());
}

TEST(SoundManagerTest, TwoQuickPressesPlayTwoOverlappingClicks) {
    Engine engine;
    TraceRecorder trace;
    engine.trace().AddSink(trace);
    Scene& scene = engine.ResetScene("MainMenu");
    AudioClip click;
    click.name = "Click";
    click.length = 1;
    auto& source = scene.CreateObject("Sound").AddComponent<AudioSource>();
    auto& sound = source.gameObject().AddComponent<SoundManager>();
    sound.audioSource = &source;
    sound.buttonClick = &engine.assets().AddAudioClip(click);
    engine.Frame(0.125);

    // The clip lasts 1 s: the first click runs from 0.125 to 1.125 s and the second from 0.375 to
    // 1.375 s.
    SoundManager::instance->ButtonClickSound();
    engine.Frame(0.25);
    SoundManager::instance->ButtonClickSound();
    int oneShots = 0;
    for (const auto& e : trace.events) oneShots += e.kind == "audio" && e.data["op"] == "oneshot";
    EXPECT_EQ(oneShots, 2);
    // One-shots leave the source's own clip unset, which is why the second click can sound over
    // the first without replacing it.
    EXPECT_EQ(source.clip, AssetRef<AudioClip>{});

    // The clock is now at 1.25 s, between the two ends; the next step takes it to 1.5 s, past
    // both.
    engine.Frame(0.875);  // the first click is over, the second still sounds
    EXPECT_TRUE(source.isPlaying());
    engine.Frame(0.25);
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
}  // namespace hl
