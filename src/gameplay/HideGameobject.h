// Hides its own object (typically a message panel) a whole number of game seconds after the
// object is shown.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class HideGameobject final : public Component {
    HL_COMPONENT(HideGameobject)

    // Deactivates this component's own object.
    void HidePanel();

    void OnEnable() override;

    int interval = 0;  // whole seconds of game time
};

}  // namespace hl
