// The main menu scene built in code for the menu tests: the three screens with their panel
// animations bound to the controller's end-of-play-out handlers, the pop-ups and the notice, the
// daily reward screen with its success panel and day tiles, the balance texts and the XP display.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/MainMenuManager.h"
#include "menu/SoundManager.h"
#include "mission/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/kits/ProgressBar.h"
#include "platform/kits/dailyreward/DailyReward.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shared/GameMode.h"
#include "support/CodeScenes.h"

namespace hl::test {

// Builds the main menu's object tree in code and gives tests a fixture to run it. BuildMenuScene
// creates the objects, stores them in the controller's fields and binds handlers by method name,
// all while the controller's object is inactive, then activates it. MenuTest registers that
// builder under a scene name, so StartMenu goes through the engine's ordinary load, steps one
// frame and calls FindMenu for pointers into the new scene. Tests then step time with Run and read
// what happened from the objects or from the recorded trace.
inline constexpr double kPanelSeconds = 0.25;
inline constexpr int kStartingCash = 1500;

// The objects of one build of the menu scene, found by name after it loaded.
struct MenuObjects {
    // None of these pointers own anything: they refer to objects of the scene FindMenu was given,
    // so call it again after another load of the menu.
    MainMenuManager* menu = nullptr;
    GameObject* mainPanel = nullptr;
    GameObject* weaponPanel = nullptr;
    GameObject* levelPanel = nullptr;
    GameObject* player = nullptr;
    GameObject* loading = nullptr;
    GameObject* cashPopup = nullptr;
    GameObject* notice = nullptr;
    GameObject* daily = nullptr;
    GameObject* success = nullptr;
    DailyReward* package = nullptr;
    Button* claim = nullptr;
    // In day order from index 0, so Day1 is tiles[0] and Day7 is tiles[6].
    std::vector<GameObject*> tiles;
    std::vector<GameObject*> highlights;
    std::vector<Text*> cash;
    std::vector<Text*> diamonds;
    ProgressBar* xpBar = nullptr;
    Text* xpText = nullptr;
    Text* rankText = nullptr;
};

// Gives the object an animation of the shared test length and binds its two ends to methods of the
// controller. The play-out handler comes first in the arguments, and a null name leaves that end
// without a handler.
inline PanelAnimation& Panel(Scene& scene, GameObject& object, MainMenuManager& menu,
                             const char* onOut, const char* onIn = nullptr) {
    (void)scene;
    auto& anim = object.AddComponent<PanelAnimation>();
    anim.duration = kPanelSeconds;
    // The method is bound by its name as text, so renaming a controller method means changing the
    // string passed here too; the empty third field carries no argument.
    if (onOut) anim.onPlayOutComplete.push_back({&menu, onOut, {}});
    if (onIn) anim.onPlayInComplete.push_back({&menu, onIn, {}});
    return anim;
}

// Switches off only the object itself. Children created under it later keep their own active flag
// and appear together with it.
inline GameObject& Hidden(Scene& scene, const std::string& name, GameObject* parent = nullptr) {
    GameObject& object = scene.CreateObject(name, parent);
    object.SetActive(false);
    return object;
}

// Builds the menu into `scene`; the controller's Awake runs once its object is made active last.
inline void BuildMenuScene(Scene& scene, AssetRef<AudioClip> click) {
    // Made before the menu because the claim button further down binds a handler to this sound
    // manager.
    auto& source = scene.CreateObject("Sound").AddComponent<AudioSource>();
    auto& sound = source.gameObject().AddComponent<SoundManager>();
    sound.audioSource = &source;
    sound.buttonClick = click;

    // Stays inactive until the last line of this function, so the controller cannot wake while its
    // panel and text references are still null.
    GameObject& menuObject = Hidden(scene, "MainMenu");
    auto& m = menuObject.AddComponent<MainMenuManager>();
    m.startingCash = kStartingCash;

    GameObject& mainPanel = scene.CreateObject("MainMenuPanel");
    m.mainMenuPanel = &mainPanel;
    // This assignment replaces the whole list, so it has to come before the push_back of the
    // second part.
    m.mainMenuGA = {&Panel(scene, mainPanel, m, "OnMainMenuOutAnimComplete")};
    // A second animated part whose end is not bound: only one end changes the screen.
    m.mainMenuGA.push_back(&Panel(scene, scene.CreateObject("Title", &mainPanel), m, nullptr));

    GameObject& weaponPanel = Hidden(scene, "WeaponSelectionPanel");
    m.weaponSelectionPanel = &weaponPanel;
    m.weaponSelectionGA = {&Panel(scene, weaponPanel, m, "OnWeaponSelectionOutAnimComplete")};
    GameObject& levelPanel = Hidden(scene, "LevelSelectionPanel");
    m.levelSelectionPanel = &levelPanel;
    // The level panel's animation goes into the field named for chapters; the two names mean the
    // same screen here.
    m.chapterSelectionGA = {&Panel(scene, levelPanel, m, "OnLevelSelectionOutAnimComplete")};
    m.weaponSelectionPlayer = &Hidden(scene, "WeaponSelectionPlayer");

    m.loadingScreen = &Hidden(scene, "LoadingScreen");
    // The parent is read back from the field set just above, so the loading screen must be
    // assigned first. The text and slider are active themselves but stay unseen while that screen
    // is hidden.
    m.loadintText = &scene.CreateObject("LoadingText", m.loadingScreen.get()).AddComponent<Text>();
    m.loadingSlider =
        &scene.CreateObject("LoadingSlider", m.loadingScreen.get()).AddComponent<Slider>();

    GameObject& cashPopup = Hidden(scene, "WatchVideoCashPopup");
    m.watchVideoCashPopup = &cashPopup;
    // Both video pop-ups are built without end handlers, so the end of their play-out calls
    // nothing in the controller.
    m.watchVideoCashPanelAnim = &Panel(scene, cashPopup, m, nullptr);
    GameObject& diamondPopup = Hidden(scene, "WatchVideoDiamondPopup");
    m.watchVideoDiamondPopup = &diamondPopup;
    m.watchVideoDiamondPanelAnim = &Panel(scene, diamondPopup, m, nullptr);
    GameObject& notice = Hidden(scene, "VideoNotAvailable");
    m.rewardedVideoNotAvailablePanel = &notice;
    // The one panel with both ends bound: the end of its play-in calls the Hide method, and the
    // end of its play-out calls the Disable method.
    m.rewardedVideoNotAvailablePanelAnim = &Panel(
        scene, notice, m, "DisableRewardedVideoNotAvailable", "HideRewardedVideoNotAvailablePanel");

    GameObject& daily = Hidden(scene, "DailyReward");
    m.dailyRewardPanel = &daily;
    m.dailyRewardPanelAnim = &Panel(scene, daily, m, "DisableDailyRewardPanel");
    GameObject& success = Hidden(scene, "Success", &daily);
    scene.CreateObject("Title", &success).AddComponent<Text>();
    scene.CreateObject("Message", &success).AddComponent<Text>();
    // This field holds the panel's animation rather than its object, unlike dailyRewardPanel; the
    // object itself goes to the package as rewardPanel.
    m.dailyRewardSuccessPanel = &Panel(scene, success, m, "DisableDailyRewardSuccessPanel");
    auto& package = daily.AddComponent<DailyReward>();
    package.rewardPanel = &success;
    GameObject& tiles = scene.CreateObject("Days", &daily);
    // FindMenu rebuilds the same names from the same range, so a change to the day count or the
    // naming must be made in both loops.
    for (int day = 1; day <= 7; ++day) {
        GameObject& tile = scene.CreateObject("Day" + std::to_string(day), &tiles);
        // Added directly rather than through Panel, so a tile's animation keeps the component's
        // default length and has no end handlers.
        tile.AddComponent<PanelAnimation>();
        scene.CreateObject("Claimable", &tile);
        package.dayTiles.push_back(&tile);
    }
    GameObject& claim = scene.CreateObject("Claim", &daily);
    auto& claimButton = claim.AddComponent<Button>();
    // One press both sounds the click and claims the prize, so a claim made through the button
    // also adds to what Clicks() counts.
    claimButton.onClick.push_back({&sound, "ButtonClickSound", {}});
    claimButton.onClick.push_back({&package, "ClaimPrize", {}});
    package.claimButton = &claimButton;

    GameObject& modes = scene.CreateObject("Modes", &mainPanel);
    // Index 0 is the story highlight, shown at first, and index 1 the online one, hidden; FindMenu
    // copies them in this order.
    m.missionHighlighter = {&scene.CreateObject("StoryHighlight", &modes),
                            &Hidden(scene, "OnlineHighlight", &modes)};

    // The balance texts sit at the scene's root, not under a panel, so switching screens does not
    // deactivate them.
    for (const char* name : {"CashMain", "CashShop", "CashChapters"})
        m.cashText.push_back(&scene.CreateObject(name).AddComponent<Text>());
    for (const char* name : {"DiamondMain", "DiamondShop"})
        m.diamondText.push_back(&scene.CreateObject(name).AddComponent<Text>());

    GameObject& xp = scene.CreateObject("XPBar", &mainPanel);
    auto& bar = xp.AddComponent<ProgressBar>();
    bar.fill = &scene.CreateObject("Fill", &xp).AddComponent<Image>();
    m.xpBar = &bar;
    m.xpText = &scene.CreateObject("XPText", &mainPanel).AddComponent<Text>();
    m.rankText = &scene.CreateObject("RankText", &mainPanel).AddComponent<Text>();

    // Must stay last: it wakes the controller, which from then on can use every field filled
    // above.
    menuObject.SetActive(true);
}

// Expects a scene made by BuildMenuScene, since several lookups are dereferenced at once. It also
// relies on Scene::Find returning inactive objects, as most of the panels start hidden.
inline MenuObjects FindMenu(Scene& scene) {
    MenuObjects o;
    o.menu = scene.FindComponent<MainMenuManager>();
    o.mainPanel = scene.Find("MainMenuPanel");
    o.weaponPanel = scene.Find("WeaponSelectionPanel");
    o.levelPanel = scene.Find("LevelSelectionPanel");
    o.player = scene.Find("WeaponSelectionPlayer");
    o.loading = scene.Find("LoadingScreen");
    o.cashPopup = scene.Find("WatchVideoCashPopup");
    o.notice = scene.Find("VideoNotAvailable");
    o.daily = scene.Find("DailyReward");
    // Nested objects are looked up by their path from the root, so moving one to another parent in
    // the builder changes its path here.
    o.success = scene.Find("DailyReward/Success");
    o.package = o.daily->GetComponent<DailyReward>();
    o.claim = scene.Find("DailyReward/Claim")->GetComponent<Button>();
    for (int day = 1; day <= 7; ++day)
        o.tiles.push_back(scene.Find("DailyReward/Days/Day" + std::to_string(day)));
    // Highlights and balance texts are taken from the controller's own lists, which keeps their
    // order equal to the one it works with.
    for (const auto& h : o.menu->missionHighlighter) o.highlights.push_back(h.get());
    for (const auto& t : o.menu->cashText) o.cash.push_back(t.get());
    for (const auto& t : o.menu->diamondText) o.diamonds.push_back(t.get());
    o.xpBar = o.menu->xpBar.get();
    o.xpText = o.menu->xpText.get();
    o.rankText = o.menu->rankText.get();
    return o;
}

// An engine with an in-memory profile, a recorded trace, the menu scene and a gameplay scene that
// can be loaded by name, and the class-wide menu state as a new program has it.
class MenuTest : public ::testing::Test {
protected:
    // At 0.05 s a frame, a panel animation of kPanelSeconds lasts five frames.
    static constexpr double kFrame = 1 / 20.0;

    // Only registers the clip and the scenes; nothing is loaded until a test calls StartMenu or
    // loads a scene itself, so a test can still prepare the profile first.
    MenuTest() {
        engine.trace().AddSink(trace);
        AudioClip clip;
        clip.name = "Click";
        clip.length = 0.1;
        click = &engine.assets().AddAudioClip(clip);
        // Captures the fixture and reads `click` when the scene is loaded, not when it is
        // registered.
        scenes.Add("MainMenu", [this](Scene& s) { BuildMenuScene(s, click); });
        // A single object is enough for a load by name to succeed and for the result to be told
        // from the menu.
        scenes.Add("Gameplay", [](Scene& s) { s.CreateObject("Mission"); });
        engine.SetSceneSource(scenes.Source());
    }

    // Loads the menu scene as the game does and runs its first frame.
    MenuObjects StartMenu() {
        engine.LoadScene("MainMenu");
        engine.Frame(kFrame);
        return FindMenu(engine.activeScene());
    }
    // Steps whole frames and rounds up: 0.25 s gives five frames, 0.12 s gives three, and zero
    // gives none. The small tolerance stops the rounding error of repeated addition from causing
    // one frame too many.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Frame(kFrame);
    }

    // Keeps the order in which the events were recorded and leaves out analytics events that have
    // no name.
    [[nodiscard]] std::vector<std::string> ProgressionNames() const {
        std::vector<std::string> names;
        for (const auto& e : trace.events)
            if (e.kind == "analytics" && e.data.contains("name"))
                names.push_back(e.data["name"].get<std::string>());
        return names;
    }
    [[nodiscard]] int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : trace.events) n += e.kind == kind;
        return n;
    }
    // Counts every one-shot sound in the trace, whichever clip it played. The kind is tested
    // first, so "op" is only looked up on audio events.
    [[nodiscard]] int Clicks() const {
        int n = 0;
        for (const auto& e : trace.events) n += e.kind == "audio" && e.data["op"] == "oneshot";
        return n;
    }

    // Declared before the engine, which is given its address: members are destroyed in reverse
    // order, so the store outlives the engine.
    MemoryPrefStore store;
    Engine engine{EngineOptions{{}, &store, 1}};
    TraceRecorder trace;
    CodeScenes scenes;
    AssetRef<AudioClip> click;
};

}  // namespace hl::test
