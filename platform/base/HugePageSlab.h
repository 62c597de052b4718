#pragma once
// Memory for pools that hand out hundreds of thousands of small blocks. Taken from the
// general heap, every fresh 4 KiB page of them costs a page fault; a slab mapped at a 2 MiB
// boundary and marked for huge pages takes one. Aligned to kHugePageSlabBytes, so a block in
// a slab's first kHugePageSlabBytes finds the slab's start by masking its own address.

#include <cstddef>
#include <cstdint>

namespace foliant {

inline constexpr std::size_t kHugePageSlabBytes = std::size_t{2} << 20;

// At least `bytes` bytes (rounded up to whole pages), starting at a multiple of
// kHugePageSlabBytes. Throws std::bad_alloc when the system has no memory left.
[[nodiscard]] void* MapHugePageSlab(std::size_t bytes);
// Gives back a slab from MapHugePageSlab with the same `bytes`.
void UnmapHugePageSlab(void* slab, std::size_t bytes) noexcept;

// The start of the slab that holds `block`.
[[nodiscard]] inline void* HugePageSlabOf(const void* block) {
  return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(kHugePageSlabBytes - 1));
}

} // namespace foliant
