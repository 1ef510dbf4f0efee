// A component lookup kept for code that asks for the same one every frame: the lookup is made
// again only when the object's components changed (one was added, or one started being
// destroyed) or another object is asked. A copy (made by Instantiate) keeps the original's
// stamp, which its new object never has, so it looks again at first use.
#pragma once

#include <cstdint>

#include "platform/core/GameObject.h"

namespace hl {

template <class T>
class CachedComponent {
public:
    [[nodiscard]] T* Get(const GameObject& object) const {
        if (object.componentsStamp() != stamp_) {
            component_ = object.GetComponent<T>();
            stamp_ = object.componentsStamp();
        }
        return component_;
    }

private:
    mutable std::uint64_t stamp_ = 0;  // stamps start at 1
    mutable T* component_ = nullptr;
};

}  // namespace hl
