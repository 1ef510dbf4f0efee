// Plays as a person would: it looks at what is on screen (the buttons shown, the enemies in view,
// the objective's marker, whether the player still stands, the road ahead) and acts only through
// the player's inputs, button clicks and the pedals of a vehicle's touch layer.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/AutopilotHint.h"
#include "platform/core/ComponentIndex.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"

namespace hl {

class Button;
class HoldButton;
class Engine;
class GameObject;
class Scene;

struct AutopilotOptions {
    bool lose = false;           // let the player die once, then take the respawn
    bool skipCutscenes = false;  // press skip when it is offered
};

class Autopilot {
public:
    explicit Autopilot(AutopilotOptions options) : options_(options) {}

    // Called once per frame, before the frame runs. True while it is in the middle of something:
    // a fight, a walk to the objective, or a button it is about to press.
    bool Act(Engine& engine);
    // Once every chapter is won, the run goes on to the highway mission from the main menu.
    void SetHighwayWanted(bool wanted) { highwayWanted_ = wanted; }

private:
    [[nodiscard]] Button* ChooseButton(Engine& engine);
    [[nodiscard]] static bool OncePerRun(const std::string& role);
    [[nodiscard]] bool DoneOnce(const std::string& role) const;
    void Pressed(Button& button);
    [[nodiscard]] bool ItemToLookAt(Button& item) const;
    bool Fight(Engine& engine, GameObject& player);
    // At the wheel or on the saddle: toward the objective's marker, or down the road when there
    // is none, around the traffic.
    bool Drive(Engine& engine, GameObject& vehicle);
    void HoldPedal(Engine& engine, const std::string& role, bool held);
    void LetGoOfPedals();
    bool Walk(Engine& engine, GameObject& player);
    void ReleaseInputs(Engine& engine);

    AutopilotOptions options_;
    bool respawned_ = false;
    bool highwayWanted_ = false;
    std::vector<Ref<Button>>
        pressedActions_;  // action and close buttons pressed while they stay up
    std::vector<Ref<Button>>
        pressedThisVisit_;            // shop tabs, items and chapters of this scene visit
    std::set<std::string> doneOnce_;  // daily reward and video steps taken this run
    const Scene* scene_ = nullptr;
    bool buyArmed_ = false;       // an item was pressed and Buy not yet
    bool chapterChosen_ = false;  // a chapter was chosen on this visit
    // The shop: lists looked at to the end, the item bought last in each list, the item just
    // looked at and the one Buy was pressed for, and an item to go back to.
    std::vector<const GameObject*> finished_;
    std::map<const GameObject*, Ref<Button>> bought_;
    Ref<Button> lastItem_, lastBuy_, pendingReturn_;
    double buttonSeenAt_ = -1;  // real time at which the button about to be pressed appeared
    const Button* buttonSeen_ = nullptr;
    std::vector<Ref<HoldButton>> held_;  // pedals and steering arrows it holds down
    // What it looks over every frame, kept while the scene's structure stays.
    ComponentIndex<Button> buttons_;
    ComponentIndex<AutopilotHint> hints_;
    ComponentIndex<HoldButton> pedals_;
};

}  // namespace hl
