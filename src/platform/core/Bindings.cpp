// Dispatch of scene-bound calls through the component type tables.
#include "platform/core/Bindings.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace hl {

bool InvokeBinding(const MethodBinding& binding) {
    Component* target = binding.target.get();
    if (!target) {
        Engine::current().trace().Warning("bound call " + binding.method + ": its target is gone");
        return false;
    }
    return target->CallMethod(binding.method, binding.argument);
}

void InvokeBindings(const std::vector<MethodBinding>& bindings) {
    // A handler may change the list it was called from (a scene load, a rebinding): walk a copy.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point
    const std::vector<MethodBinding> calls = bindings;
    for (const MethodBinding& b : calls) InvokeBinding(b);
}

}  // namespace hl
