// Checked use of scene-supplied data: an index past the end of a list, or an object reference
// the scene left unset, does nothing for that request and leaves a warning in the trace, instead
// of reading out of bounds or through null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace hl {

template <class T>
[[nodiscard]] T* At(std::vector<T>& list, long long index, std::string_view what) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        return &list[static_cast<std::size_t>(index)];
    Engine::current().trace().Warning(std::string(what) + ": index " + std::to_string(index) +
                                      " is outside a list of " + std::to_string(list.size()));
    return nullptr;
}

template <class T>
[[nodiscard]] const T* At(const std::vector<T>& list, long long index, std::string_view what) {
    return At(const_cast<std::vector<T>&>(list), index, what);
}

// Activates or deactivates the object; when the reference is unset, warns "<prefix><field> is not
// set" instead. True when the object was there.
inline bool SetActiveChecked(const Ref<GameObject>& object, bool active, std::string_view prefix,
                             std::string_view field) {
    if (GameObject* target = object.get()) {
        target->SetActive(active);
        return true;
    }
    Engine::current().trace().Warning(std::string(prefix) + std::string(field) + " is not set");
    return false;
}

// Warns the first time a fault is met and stays quiet after, for faults a step would otherwise
// report every frame; the message is built only for that first time.
template <class Message>
void WarnOnce(bool& warned, Message&& message) {
    if (warned) return;
    warned = true;
    Engine::current().trace().Warning(message());
}

}  // namespace hl
