// Animation events: a function name (and its optional argument) raised on an object, received by
// every component of that object with a method of that name, as clips do at their marked times.
#pragma once

#include <string_view>

#include "platform/data/TypeDesc.h"

namespace hl {

class GameObject;

// Calls `function` on every component of `object` that has a method of that name, in component
// order. False when none has it; the trace then records a warning, the engine's rule for an
// event without a receiver.
bool RaiseAnimationEvent(GameObject& object, std::string_view function,
                         const MethodArg& argument = {});

}  // namespace hl
