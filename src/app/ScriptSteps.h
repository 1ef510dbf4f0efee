// The actions a scripted session takes on the running game: clicks, calls by name, animation
// events and the player's inputs. The runner handles the waits and expectations itself.
#pragma once

#include <optional>
#include <string>

#include "app/Script.h"

namespace hl {

class Engine;

// None when the action was taken, else why it could not be. Only click, call, animEvent, input
// and controlMode are actions of this kind.
[[nodiscard]] std::optional<std::string> PerformAction(const Action& action, Engine& engine);

// Puts the vehicle manager and every live car and motorbike controller of the active scene in
// that control mode; returns how many of them were in the other one.
int ApplyControlMode(ControlModeChoice mode, Engine& engine);

}  // namespace hl
