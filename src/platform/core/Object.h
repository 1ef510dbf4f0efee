// Base of everything a scene holds (objects and components): a slot in the object table, so that
// references to it can be checked for life without owning it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hl {

struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(ObjectHandle, ObjectHandle) = default;
};

class Object {
public:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Scene objects and components live in pooled blocks (ObjectPool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    [[nodiscard]] ObjectHandle handle() const { return handle_; }
    // False from the moment the engine destroys the object; every reference to it reads as null.
    [[nodiscard]] bool alive() const;

    // Resolves a handle to its object, or null when the object has been destroyed.
    [[nodiscard]] static Object* Resolve(ObjectHandle handle);

protected:
    // Makes every handle to this object read as null; the memory is released by its owner.
    void Retire();

private:
    ObjectHandle handle_;
};

}  // namespace hl
