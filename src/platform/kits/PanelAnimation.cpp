// Panel play-in and play-out as one real-time routine each.
#include "platform/kits/PanelAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Bindings.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

void PanelAnimation::PlayIn() {
    // Activation comes first because Begin refuses an inactive panel; under an inactive parent the
    // play is still refused.
    gameObject().SetActive(true);
    Begin(true);
}

void PanelAnimation::PlayOut() {
    Begin(false);
}

bool PanelAnimation::isPlaying() const {
    Engine* engine = Engine::currentOrNull();
    return engine && engine->scheduler().IsRunning(playing_);
}

void PanelAnimation::Begin(bool in) {
    Engine& engine = Engine::current();
    // The running play is stopped before the checks below, so even a refused call ends it, and its
    // completion bindings do not run.
    StopCoroutine(playing_);
    playing_ = {};
    const char* op = in ? "panelIn" : "panelOut";
    if (!gameObject().activeInHierarchy()) {
        engine.trace().Warning(std::string("PanelAnimation ") + op + " of " + gameObject().path() +
                               ": the panel is inactive in the hierarchy, nothing plays");
        return;
    }
    double seconds = duration;
    // The isfinite test also catches NaN, which would pass the comparison with 0.
    if (!std::isfinite(seconds) || seconds < 0) {
        engine.trace().Warning("PanelAnimation " + gameObject().path() +
                               ": duration must be a number of seconds of at least 0; plays for 0");
        seconds = 0;
    }
    Trace& trace = engine.trace();
    if (trace.enabled()) trace.Emit("anim", {{"path", gameObject().path()}, {"op", op}});
    // These three values are all visibility() works from; it computes the progress from the clock
    // on demand, so the routine only has to wait for the end.
    shownIn_ = in;
    playStart_ = engine.clock().unscaledTime();
    playSeconds_ = seconds;
    playing_ = StartCoroutine(Play(seconds, in));
}

double PanelAnimation::visibility() const {
    Engine* engine = Engine::currentOrNull();
    double t = 1;
    // A play of 0 seconds skips the division and keeps t at 1, its finished state.
    if (engine && playSeconds_ > 0)
        t = std::clamp((engine->clock().unscaledTime() - playStart_) / playSeconds_, 0.0, 1.0);
    // Smoothstep, flat at both ends: a quarter of the way through, t = 0.25 gives 0.0625 * 2.5 =
    // 0.15625, so a play-out then shows 0.84375.
    const double eased = t * t * (3 - 2 * t);
    return shownIn_ ? eased : 1 - eased;
}

Routine PanelAnimation::Play(double seconds, bool in) {
    co_await WaitForSecondsRealtime{seconds};
    // Finished before its bindings run, so a binding may start the next play or ask isPlaying.
    playing_ = {};
    InvokeBindings(in ? onPlayInComplete : onPlayOutComplete);
}

HL_REFLECT(PanelAnimation, Component) {
    HL_FIELDS(duration, onPlayOutComplete, onPlayInComplete, slideOffset);
    HL_METHODS(PlayIn, PlayOut);
}

}  // namespace hl
