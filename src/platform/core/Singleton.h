// The class-wide `instance` of a manager: a component registers itself when the slot is empty or
// still names a component whose scene has since been replaced. Reads as null once that component
// is destroyed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace hl {

template <class T>
class Singleton {
public:
    // True when `candidate` took the slot.
    bool Register(T& candidate) {
        T* held = ref_.get();
        if (held && held != &candidate) {
            const Scene* scene = held->gameObject().scene();
            if (scene && scene->isLoaded()) return false;
        }
        ref_ = &candidate;
        return true;
    }
    void Clear() { ref_ = nullptr; }

    [[nodiscard]] T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return static_cast<bool>(ref_); }
    friend bool operator==(const Singleton& s, const T* p) { return s.get() == p; }

private:
    Ref<T> ref_;
};

}  // namespace hl
