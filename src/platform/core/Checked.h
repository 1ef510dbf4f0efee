// Checked access into scene-supplied lists: an index past the end does nothing for that request
// and leaves a warning in the trace, instead of reading out of bounds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace hl {

template <class T>
[[nodiscard]] T* At(std::vector<T>& list, long long index, std::string_view what) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return &list[static_cast<std::size_t>(index)];
    Engine::current().trace().Warning(std::string(what) + ": index " + std::to_string(index) + " is outside a list of " +
                                      std::to_string(list.size()));
    return nullptr;
}

template <class T>
[[nodiscard]] const T* At(const std::vector<T>& list, long long index, std::string_view what) {
    return At(const_cast<std::vector<T>&>(list), index, what);
}

}  // namespace hl
