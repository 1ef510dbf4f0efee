// Memory for scene objects and components: fixed-size blocks carved from large slabs, one free
// list per size. Objects of one type made one after another sit side by side, so the frame loop's
// walk over a callback list stays in cache. Under AddressSanitizer it steps aside for the system
// allocator, so use-after-free is still caught.
#pragma once

#include <cstddef>

namespace hl::pool {

[[nodiscard]] void* Allocate(std::size_t size);
void Release(void* block, std::size_t size) noexcept;

}  // namespace hl::pool
