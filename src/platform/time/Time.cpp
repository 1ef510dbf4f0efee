// The Time facade over the current engine's clock.
#include "platform/time/Time.h"

#include <string>

#include "platform/core/Engine.h"

namespace hl {
namespace {
// Looks the engine up on each call, so reads follow whichever engine is current.
const Clock& C() {
    return Engine::current().clock();
}
}  // namespace

double Time::time() {
    // Inside a fixed step this is the fixed time, and deltaTime likewise gives the fixed step.
    return C().time();
}
double Time::deltaTime() {
    return C().deltaTime();
}
double Time::unscaledTime() {
    return C().unscaledTime();
}
double Time::unscaledDeltaTime() {
    return C().unscaledDeltaTime();
}
double Time::smoothDeltaTime() {
    return C().smoothDeltaTime();
}
double Time::fixedDeltaTime() {
    return Clock::kFixedDeltaTime;
}
double Time::fixedTime() {
    return C().fixedTime();
}
double Time::timeSinceLevelLoad() {
    return C().timeSinceLevelLoad();
}
double Time::timeScale() {
    return C().timeScale();
}
std::int64_t Time::frameCount() {
    return C().frameCount();
}

void Time::SetTimeScale(double scale) {
    Engine& engine = Engine::current();
    // A refused scale, such as -1, leaves the old one in force. An accepted one first shows in the
    // delta time of the next Clock::BeginFrame, since the current frame's was already computed.
    if (!engine.clock().SetTimeScale(scale)) {
        engine.trace().Warning("time scale " + std::to_string(scale) +
                               " ignored: it must be a finite number >= 0");
        return;
    }
    if (engine.trace().enabled()) engine.trace().Emit("timescale", {{"value", scale}});
}

}  // namespace hl
