// Delivery of animation events through the component type tables.
#include "platform/anim/AnimationEvents.h"

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

bool RaiseAnimationEvent(GameObject& object, std::string_view function, const MethodArg& argument) {
    // A receiver may add or destroy components of this object: take the receivers first.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : object.components())
        if (component->type().FindMethod(function)) receivers.emplace_back(component.get());
    if (receivers.empty()) {
        if (Engine* engine = Engine::currentOrNull())
            engine->trace().Warning("animation event " + std::string(function) + " on " +
                                    object.path() + " has no receiver");
        return false;
    }
    for (const Ref<Component>& receiver : receivers)
        if (Component* c = receiver.get()) c->CallMethod(function, argument);
    return true;
}

}  // namespace hl
