// Calls bound in scene data (button clicks, end-of-animation notifications): a method of a
// component by name, with its optional argument.
#pragma once

#include <vector>

#include "platform/data/TypeDesc.h"

namespace hl {

// Calls the bound method; false (and a warning in the trace) when the target is gone or has no
// method of that name taking that argument.
bool InvokeBinding(const MethodBinding& binding);
void InvokeBindings(const std::vector<MethodBinding>& bindings);

}  // namespace hl
