// The panel animation package: a panel slides in or out over `duration` seconds of real time (so
// it also plays while the game is paused), then the scene's bound calls for that end run.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace hl {

class PanelAnimation final : public Component {
    HL_COMPONENT(PanelAnimation)

    // Activates the panel's object and plays in; onPlayInComplete runs when it has played.
    void PlayIn();
    // Plays out; onPlayOutComplete runs when it has played. The object stays active: hiding it
    // is for those bindings to do.
    void PlayOut();
    // True from a play's start until its bindings run. Starting a play ends the one playing,
    // whose bindings then never run; so does deactivating the panel.
    [[nodiscard]] bool isPlaying() const;

    double duration = 0.3;  // seconds of real time
    std::vector<MethodBinding> onPlayOutComplete;
    std::vector<MethodBinding> onPlayInComplete;

private:
    void Begin(bool in);
    Routine Play(double seconds, bool in);

    Coroutine playing_;
};

}  // namespace hl
