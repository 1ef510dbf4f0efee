// Plays as a person would: it looks at what is on screen (the buttons shown, the enemies in view,
// the objective's marker, whether the player still stands) and acts only through the player's
// inputs and button clicks.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace hl {

class Button;
class Engine;
class GameObject;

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

private:
    [[nodiscard]] Button* ChooseButton(Engine& engine);
    bool Fight(Engine& engine, GameObject& player);
    bool Walk(Engine& engine, GameObject& player);
    void ReleaseInputs(Engine& engine);

    AutopilotOptions options_;
    bool respawned_ = false;
    std::vector<Ref<Button>> pressedActions_;  // action buttons pressed while they stay up
    double buttonSeenAt_ = -1;  // real time at which the button about to be pressed appeared
    const Button* buttonSeen_ = nullptr;
};

}  // namespace hl
