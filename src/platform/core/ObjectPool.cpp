// Size-class pools. Single-threaded, like everything the engine owns; slabs are kept for the
// life of the process and their blocks reused.
#include "platform/core/ObjectPool.h"

#include <new>
#include <vector>

namespace hl::pool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // bigger objects go to the system allocator
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    FreeBlock* free[kLargest / kGranule + 1] = {};
};

Pools& Instance() {
    static Pools* pools = new Pools;  // never destroyed: objects may be released during exit
    return *pools;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule;
}

void Refill(FreeBlock*& list, std::size_t blockSize) {
    char* slab = static_cast<char*>(::operator new(kSlabBytes));
    const std::size_t count = kSlabBytes / blockSize;
    // Threaded in address order, so consecutive allocations are adjacent.
    for (std::size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockSize);
        block->next = list;
        list = block;
    }
}

}  // namespace

void* Allocate(std::size_t size) {
    if (!kPooled || size > kLargest) return ::operator new(size);
    const std::size_t sizeClass = ClassOf(size);
    FreeBlock*& list = Instance().free[sizeClass];
    if (!list) Refill(list, sizeClass * kGranule);
    FreeBlock* block = list;
    list = block->next;
    return block;
}

void Release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kPooled || size > kLargest) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& list = Instance().free[ClassOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = list;
    list = freed;
}

}  // namespace hl::pool
