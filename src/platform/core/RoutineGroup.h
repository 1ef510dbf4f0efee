// The timed routines one component started for one purpose (a banner's scheduled play-outs), so
// that a later request can stop every one of them that is still waiting.
#pragma once

#include <vector>

#include "platform/time/Routine.h"

namespace hl {

class Component;

class RoutineGroup {
public:
    // Starts `routine` on `owner` as one more member of the group.
    void Start(Component& owner, Routine routine);
    // Stops every member still running; the group is empty afterwards.
    void StopAll(Component& owner);

private:
    std::vector<Coroutine> started_;
};

}  // namespace hl
