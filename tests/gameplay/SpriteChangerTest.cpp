// The HUD icon pairs: each call shows one image of its pair and hides the other; the kit's aiming
// zoom, once hooked, shows on the zoom pair.
#include <gtest/gtest.h>

#include <functional>

#include "gameplay/SpriteChanger.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/ui/Image.h"

namespace hl {
namespace {

// Calls each switch of the changer once on a fresh scene and then reads whether the four image
// objects are active. The table's four flags are the expected states after the call; the images
// start active, so a pair the call leaves alone reads true, true. The second test reaches the zoom
// switch from the player's input, through HookZoomIcons, by turning aiming on and off.
TEST(SpriteChangerTest, EachCallShowsOneImageOfItsPairAndLeavesTheOtherPairAlone) {
    struct Case {
        const char* name;
        std::function<void(SpriteChanger&)> call;
        bool zoomOn, zoomOff, crouchOn, crouchOff;
    };
    const Case cases[] = {
        {"zoom on", [](SpriteChanger& s) { s.OnZoomSpriteChange(true); }, true, false, true, true},
        {"zoom off", [](SpriteChanger& s) { s.OnZoomSpriteChange(false); }, false, true, true,
         true},
        {"crouch on", [](SpriteChanger& s) { s.OnCrouchSpriteChange(true); }, true, true, true,
         false},
        {"crouch off", [](SpriteChanger& s) { s.OnCrouchSpriteChange(false); }, true, true, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Scene& scene = engine.ResetScene("Gameplay");
        // Gives each image an object of its own, because the changer switches whole objects on and
        // off and the checks read activeSelf from them.
        auto image = [&](const char* name) {
            return &scene.CreateObject(name).AddComponent<Image>();
        };
        auto& changer = scene.CreateObject("Hud").AddComponent<SpriteChanger>();
        changer.zoomOnImage = image("ZoomOn");
        changer.zoomOffImage = image("ZoomOff");
        changer.crouchOnImage = image("CrouchOn");
        changer.crouchOffImage = image("CrouchOff");
        ASSERT_EQ(SpriteChanger::instance.get(), &changer);

        c.call(*SpriteChanger::instance.get());
        EXPECT_EQ(changer.zoomOnImage->gameObject().activeSelf(), c.zoomOn);
        EXPECT_EQ(changer.zoomOffImage->gameObject().activeSelf(), c.zoomOff);
        EXPECT_EQ(changer.crouchOnImage->gameObject().activeSelf(), c.crouchOn);
        EXPECT_EQ(changer.crouchOffImage->gameObject().activeSelf(), c.crouchOff);
    }
}

// Hooks the input before any changer exists and adds the changer later, without hooking again. The
// second half therefore passes only if the hook finds the changer at the moment aiming switches,
// not when it is attached.
TEST(SpriteChangerTest, AHookedInputShowsEachZoomSwitchOnTheScenesIcons) {
    Engine engine;
    Scene& scene = engine.ResetScene("Gameplay");
    auto& input = scene.CreateObject("Player").AddComponent<PlayerWeaponInput>();
    HookZoomIcons(input);
    input.SetAiming(true);  // no sprite changer yet: nothing to show, nothing breaks
    input.SetAiming(false);

    auto& changer = scene.CreateObject("Hud").AddComponent<SpriteChanger>();
    changer.zoomOnImage = &scene.CreateObject("ZoomOn").AddComponent<Image>();
    changer.zoomOffImage = &scene.CreateObject("ZoomOff").AddComponent<Image>();
    // With the on image hidden and the off image showing, aiming has to change both, so neither
    // check can pass on the starting state.
    changer.zoomOnImage->gameObject().SetActive(false);
    input.SetAiming(true);
    EXPECT_TRUE(changer.zoomOnImage->gameObject().activeSelf());
    EXPECT_FALSE(changer.zoomOffImage->gameObject().activeSelf());
    input.SetAiming(false);
    EXPECT_FALSE(changer.zoomOnImage->gameObject().activeSelf());
    EXPECT_TRUE(changer.zoomOffImage->gameObject().activeSelf());
}

}  // namespace
}  // namespace hl
