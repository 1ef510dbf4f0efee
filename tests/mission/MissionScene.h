// A gameplay scene built in code around one mission controller: the player with its weapons and
// health, the HUD with its banners and end screens, and a director with one chapter, so tests can
// drive a run and read its effects from the trace and the profile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/DamageIndicatorHud.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerPrefHandler.h"
#include "shared/GameMode.h"
#include "support/CodeScenes.h"

namespace hl::test {

// Builds a small but complete gameplay scene in code and records what the engine does in it. A
// test calls Build(), which wires the player, HUD, controller and director together and stores
// pointers to them, then advances time with Frames() or RunFor(), and reads the results through
// the trace helpers. The controller starts on the first frame after Build(), so profile values and
// extra objects should be in place before that frame. After a scene change Build() has to run
// again, because the stored pointers refer to objects of the earlier scene.
class MissionScene : public ::testing::Test {
protected:
    // Adds up exactly in binary, so real-time waits fall on known frames.
    static constexpr double kFrame = 0.125;

    // The two names are registered so that loads of the menu and of gameplay can find them. The
    // recorder is attached before the scene is reset, so the trace covers that step too.
    MissionScene() {
        scenes.Add("MainMenu", nullptr);
        scenes.Add("Gameplay", nullptr);
        engine.trace().AddSink(trace);
        engine.ResetScene("Gameplay");
    }

    // The active state is set before the caller adds components, so those of a hidden object are
    // added while it is inactive.
    GameObject& Make(std::string name, GameObject* parent = nullptr, bool active = true) {
        GameObject& o = engine.activeScene().CreateObject(std::move(name), parent);
        o.SetActive(active);
        return o;
    }
    Text& Label(std::string name, GameObject* parent) {
        return Make(std::move(name), parent).AddComponent<Text>();
    }
    // A panel that starts hidden and slides in and out.
    PanelAnimation& Panel(std::string name, GameObject* parent) {
        return Make(std::move(name), parent, false).AddComponent<PanelAnimation>();
    }

    // The whole scene; the controller starts on the first frame.
    GameManager& Build() {
        // A test may build twice, after a reload for example. The other pointers are overwritten
        // below, but this list would keep the masks of the old scene.
        masks.clear();
        GameObject& player = Make("Player");
        input = &player.AddComponent<PlayerWeaponInput>();
        // Seven hidden weapons: indices 0 and 1 are the secondary ones and 2 to 6 the primary
        // ones.
        for (int i = 0; i < 7; ++i)
            input->weapons.push_back(&Make("Weapon" + std::to_string(i), &player, false));
        health = &player.AddComponent<HealthComponent>();
        skin = &player.AddComponent<Renderer>();
        for (int i = 0; i < 3; ++i)
            masks.push_back(&Make("Mask" + std::to_string(i), &player, false));

        GameObject& canvas = Make("Canvas");
        hud = &Make("DamageIndicator", &canvas).AddComponent<DamageIndicatorHud>();
        GameObject& managerObject = Make("GameManager");
        // The component exists before its fields are filled, which works because it starts on the
        // first frame. No frame may run until Build() has returned.
        GameManager& gm = managerObject.AddComponent<GameManager>();
        gm._playerInput = input;
        gm._playerHealth = health;
        gm.playerSkin = skin;
        // The vest number is the armour index, so a test can tell from the material's name which
        // armour was applied. The assets hold the materials and the controller keeps their
        // addresses.
        for (int i = 0; i < 3; ++i) {
            Material vest;
            vest.name = "Vest" + std::to_string(i);
            gm.playerClothes.push_back(&engine.assets().AddMaterial(vest));
        }
        for (GameObject* mask : masks) gm.playerMasks.push_back(mask);
        // Indexed by armour, like the vests: armour 1 gives 150 health.
        gm.vestHealth = {100, 150, 200};
        // One reward per chapter, indexed from 0, so chapter index 2 pays 2000. The values all
        // differ, so a wrong index shows up in the sums.
        gm.chapterTotalCash = {1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500};
        gm.pauseBtn = &Make("PauseBtn", &canvas);
        gm.pausePanel = &Make("PausePanel", &canvas, false);
        gm.tpsCanvas = &Make("TpsCanvas", &canvas);
        gm.instructionPanel = &Make("InstructionPanel", &canvas, false);
        gm.instructionText = &Label("InstructionText", gm.instructionPanel.get());
        // The panel object and its animation are handed over separately, though both belong to the
        // same object.
        PanelAnimation& objective = Panel("ObjectivePanel", &canvas);
        gm.objectivePanel = &objective.gameObject();
        gm.objectivePanelAnim = &objective;
        gm.objectiveText = &Label("ObjectiveText", gm.objectivePanel.get());
        PanelAnimation& rank = Panel("RankPanel", &canvas);
        gm.rankPanel = &rank.gameObject();
        gm.rankPanelAnim = &rank;
        gm.rankText = &Label("RankText", gm.rankPanel.get());
        gm.cashText = &Label("CashText", &canvas);
        gm.missionCompletePanel = &Make("MissionCompletePanel", &canvas, false);
        gm.missionCompleteCashCounterText = &Label("Counter", gm.missionCompletePanel.get());
        // The win and fail panels both have a child with this name; their paths differ by the
        // parent.
        gm.missionCompleteCashCollectedText = &Label("Collected", gm.missionCompletePanel.get());
        gm.missionCompleteCashText = &Label("ChapterCash", gm.missionCompletePanel.get());
        // Hidden in its own right, so showing the panel is not enough: the button appears when the
        // count activates it.
        gm.tapToContinueBtn = &Make("TapToContinue", gm.missionCompletePanel.get(), false);
        gm.missionFailPanel = &Make("MissionFailPanel", &canvas, false);
        gm.missionFailCashCollectedText = &Label("Collected", gm.missionFailPanel.get());
        gm.missionFailCashText = &Label("ChapterCash", gm.missionFailPanel.get());
        gm.loadingScreen = &Make("LoadingScreen", &canvas, false);
        gm.progressText = &Label("Progress", gm.loadingScreen.get());
        gm.loadingSlider = &Make("Slider", gm.loadingScreen.get()).AddComponent<Slider>();
        // The scene takes over the template and the controller keeps its address, from which the
        // pickup effect is spawned.
        auto particle = std::make_unique<GameObject>("HealthPickupParticle");
        gm.healthPickupParticle = &engine.activeScene().AddTemplate(std::move(particle));

        director = &Make("EnemySpawnManager").AddComponent<EnemySpawnManager>();
        Chapter chapter;
        chapter.chapter = &Make("Chapter1", nullptr, false);
        for (int i = 0; i < 6; ++i) {
            CheckPoint cp;
            cp.checkpointName = "Objective " + std::to_string(i);
            chapter.checkPoints.push_back(cp);
        }
        // The list stores a copy, so the chapter has to be complete, checkpoints included, before
        // it is added.
        director->chapters.push_back(chapter);
        manager = &gm;
        return gm;
    }

    void Frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) engine.Frame(seconds);
    }
    // Frames until `seconds` of real time have passed.
    void RunFor(double seconds, double frame = kFrame) {
        // The small margin in the loop keeps a clock that rounding left just short of the end from
        // costing an extra frame. With the default frame, 2 s is 16 frames; a frame length that
        // does not divide the wait overshoots, as 0.3 does for 0.5 s by ending at 0.6.
        const double end = Time::unscaledTime() + seconds;
        while (Time::unscaledTime() + 1e-9 < end) engine.Frame(frame);
    }

    // Returns copies, so a result stays valid when the trace grows or a test clears it.
    [[nodiscard]] std::vector<TraceEvent> Events(std::string_view kind) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : trace.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    // The analytics events as "Status:Name".
    [[nodiscard]] std::vector<std::string> AnalyticsEvents() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : Events("analytics"))
            out.push_back(e.data["status"].get<std::string>() + ":" +
                          e.data["name"].get<std::string>());
        return out;
    }
    // Whether the preference key was written since the trace began.
    [[nodiscard]] bool Wrote(std::string_view key) const {
        // A test that wants just the writes of one action clears the trace first.
        for (const TraceEvent& e : Events("pref"))
            if (e.data["key"] == key) return true;
        return false;
    }
    // Real time of the first activation of the object at `path`, or -1.
    [[nodiscard]] double ActivatedAt(std::string_view path) const {
        // The path includes the parents, as in "Canvas/MissionFailPanel", and must match in full.
        // Deactivations are recorded under the same kind, hence the check of the value.
        for (const TraceEvent& e : Events("active"))
            if (e.data["path"] == path && e.data["value"] == true) return e.rt;
        // No event has a negative time, so -1 cannot be taken for a real activation.
        return -1;
    }
    // The time-scale changes in order, with the real time each was made at.
    [[nodiscard]] std::vector<std::pair<double, double>> TimeScales() const {
        std::vector<std::pair<double, double>> out;
        for (const TraceEvent& e : Events("timescale"))
            out.push_back({e.rt, e.data["value"].get<double>()});
        return out;
    }

    // The scenes and the preference store come before the engine because it is constructed with
    // access to both; members are destroyed in reverse order, so they also outlive it.
    CodeScenes scenes;
    MemoryPrefStore store;
    Engine engine{EngineOptions{scenes.Source(), &store, 1}};
    TraceRecorder trace;

    // These point to objects of the current scene and do not own them. They are null until Build()
    // has run.
    GameManager* manager = nullptr;
    PlayerWeaponInput* input = nullptr;
    HealthComponent* health = nullptr;
    Renderer* skin = nullptr;
    DamageIndicatorHud* hud = nullptr;
    EnemySpawnManager* director = nullptr;
    std::vector<GameObject*> masks;
};

}  // namespace hl::test
