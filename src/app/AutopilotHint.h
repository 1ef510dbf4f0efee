// What a person would read off a screen element at a glance, given to the autopilot by the
// content: the role of a button ("continue", "skip", "respawn", "home", "answer", "action"), or
// "goal" on the place the objective's marker points to.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace hl {

class AutopilotHint final : public Component {
    HL_COMPONENT(AutopilotHint)

    std::string role;
};

}  // namespace hl
