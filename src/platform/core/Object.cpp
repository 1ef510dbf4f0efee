// The object table: one slot per live object, with a generation that outlives the object, so a
// stale handle never resolves to whatever reuses the slot.
#include "platform/core/Object.h"

#include <vector>

#include "platform/core/ObjectPool.h"

namespace hl {
namespace {

// Maps handles to live objects through one table for the process. An object takes a slot when
// constructed and gives it up in Retire, at the latest from its destructor. Resolve answers only
// while the generation in the handle equals the slot's.
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is the null handle
    std::vector<std::uint32_t> free;

    ObjectHandle Acquire(Object* object) {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void Release(ObjectHandle handle) {
        Slot& slot = slots[handle.index];
        // Retire may run early and again in the destructor; this check keeps the second call from
        // freeing the slot twice.
        if (slot.generation != handle.generation || slot.object == nullptr) return;
        slot.object = nullptr;
        // After handle {5, 1} is released, the next user of slot 5 gets {5, 2}, and the old handle
        // reads as null.
        ++slot.generation;
        free.push_back(handle.index);
    }
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

}  // namespace

void* Object::operator new(std::size_t size) {
    return pool::Allocate(size);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
    pool::Release(block, size);
}

Object::Object() : handle_(Table().Acquire(this)) {}

// A copy takes a slot of its own, since a shared handle would resolve to the original.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    Retire();
}

bool Object::alive() const {
    return Resolve(handle_) == this;
}

Object* Object::Resolve(ObjectHandle handle) {
    if (handle.index == 0) return nullptr;
    const ObjectTable& table = Table();
    if (handle.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

void Object::Retire() {
    Table().Release(handle_);
}

}  // namespace hl
