#include "platform/base/HugePageSlab.h"

#include <new>

#include <sys/mman.h>

namespace foliant {
namespace {

constexpr std::size_t kPageBytes = 4096;

std::size_t wholePages(std::size_t bytes) { return (bytes + kPageBytes - 1) & ~(kPageBytes - 1); }

} // namespace

void* MapHugePageSlab(std::size_t bytes) {
  // One slab more than needed, then the stretch before the boundary and after the slab cut.
  const std::size_t length = wholePages(bytes);
  const std::size_t span = length + kHugePageSlabBytes;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePageSlabBytes - 1) & ~(kHugePageSlabBytes - 1);
  if (aligned > start)
    ::munmap(raw, aligned - start);
  if (start + span > aligned + length)
    ::munmap(reinterpret_cast<void*>(aligned + length), start + span - aligned - length);
  void* slab = reinterpret_cast<void*>(aligned);
  ::madvise(slab, length, MADV_HUGEPAGE); // a hint: without huge pages the slab works the same
  return slab;
}

void UnmapHugePageSlab(void* slab, std::size_t bytes) noexcept { ::munmap(slab, wholePages(bytes)); }

} // namespace foliant
