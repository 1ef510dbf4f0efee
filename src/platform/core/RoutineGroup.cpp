// A group keeps the handles of the routines it started; a handle reads as stopped once its routine
// has ended, so stopping an ended member is harmless.
#include "platform/core/RoutineGroup.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace hl {

void RoutineGroup::Start(Component& owner, Routine routine) {
    // Members that have ended are forgotten, so a group started again and again stays small.
    if (Engine* engine = Engine::currentOrNull())
        std::erase_if(started_,
                      [engine](Coroutine c) { return !engine->scheduler().IsRunning(c); });
    if (Coroutine started = owner.StartCoroutine(std::move(routine))) started_.push_back(started);
}

void RoutineGroup::StopAll(Component& owner) {
    for (Coroutine c : started_) owner.StopCoroutine(c);
    started_.clear();
}

}  // namespace hl
