// A weak reference to an object or component: reads as null once its target is destroyed.
#pragma once

#include <concepts>
#include <cstddef>

#include "platform/core/Object.h"

namespace hl {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? target->handle() : ObjectHandle{}) {}
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : handle_(other.handle()) {}

    [[nodiscard]] T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] ObjectHandle handle() const { return handle_; }
    // For the engine's own wiring (scene loading, copying templates), which checks the type itself.
    [[nodiscard]] static Ref FromHandle(ObjectHandle handle) {
        Ref ref;
        ref.handle_ = handle;
        return ref;
    }
    [[nodiscard]] ObjectHandle& mutableHandle() { return handle_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    ObjectHandle handle_;
};

}  // namespace hl
