// The panel animation package: a panel slides in or out over `duration` seconds of real time (so
// it also plays while the game is paused), then the scene's bound calls for that end run. On
// screen it fades and slides by `slideOffset` (reference units) as it goes.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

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
    // How much of the panel shows, 0 to 1, eased: rising through a play-in, falling through a
    // play-out and staying 0 after it, 1 before any play.
    [[nodiscard]] double visibility() const;

    double duration = 0.3;  // seconds of real time
    std::vector<MethodBinding> onPlayOutComplete;
    std::vector<MethodBinding> onPlayInComplete;
    Vector2 slideOffset{0, -80};  // where the panel comes from and goes to

private:
    void Begin(bool in);
    Routine Play(double seconds, bool in);

    Coroutine playing_;
    bool shownIn_ = true;   // the last play was a play-in (or none was)
    double playStart_ = 0;  // real time
    double playSeconds_ = 0;
};

}  // namespace hl
