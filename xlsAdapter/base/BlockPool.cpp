/*
 * Hands out fixed-size blocks carved from slab-aligned anonymous mappings whose first bytes hold a
 * Slab header. Allocate serves from m_current, first from its free list and then by carving
 * untouched bytes; when m_current is full it takes a slab from the m_withFree list or maps a new
 * one. Free finds a block's slab by masking the block's address, pushes the block onto that slab's
 * free list, and then either unmaps the slab when its live count reaches zero or lists it. Both
 * paths run under m_mutex; when the bypass macro is defined they go straight to operator new and
 * delete instead.
 */
#include "xlsAdapter/base/BlockPool.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define FOLIANT_BLOCK_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOLIANT_BLOCK_POOL_BYPASS 1
#endif
#endif

namespace foliant {
namespace {

// 2 << 20 is 2,097,152 bytes, a power of two, so ~(kSlabSize - 1) masks any address inside a slab
// down to the slab's start.
constexpr std::size_t kSlabSize = std::size_t{2} << 20;  // one huge page
constexpr std::size_t kAlign = alignof(std::max_align_t);

} // namespace

// Lies at the start of its slab, so a block finds its slab by masking its address.
struct TBlockPool::Slab {
  void* freeList = nullptr;  // freed blocks, each holding the next one's address
  std::size_t carved;        // bytes from the slab's start given out or taken by this header
  std::size_t live = 0;      // blocks given out and not yet freed
  Slab* previous = nullptr;  // in m_withFree
  Slab* next = nullptr;
  bool listed = false;
};

namespace {
// The header rounded up to a multiple of kAlign, so the first carved block stays aligned; with
// 8-byte pointers and kAlign 16 this is (48 + 15) / 16 * 16 = 48.
constexpr std::size_t kHeaderSize = (sizeof(void*) * 6 + kAlign - 1) / kAlign * kAlign;
}

// Rounds up to a multiple of kAlign, with kAlign as the floor, so every block stays aligned and
// can hold a free-list pointer; with kAlign 16, a size of 20 becomes 32 and 0 becomes 16.
TBlockPool::TBlockPool(std::size_t blockSize)
    : m_blockSize(std::max((blockSize + kAlign - 1) / kAlign * kAlign, kAlign)) {}

TBlockPool::Slab* TBlockPool::NewSlab() const {
  // Twice the size, then cut to a slab-aligned stretch.
  void* mapped = ::mmap(nullptr, 2 * kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  // Rounds start up to the next slab boundary; a mapping that is already aligned keeps aligned ==
  // start, so nothing is cut from the head and a whole slab is cut from the tail.
  const std::uintptr_t aligned = (start + kSlabSize - 1) & ~(kSlabSize - 1);
  if (aligned > start)
    ::munmap(mapped, aligned - start);
  if (const std::uintptr_t end = start + 2 * kSlabSize; end > aligned + kSlabSize)
    ::munmap(reinterpret_cast<void*>(aligned + kSlabSize), end - aligned - kSlabSize);
  ::madvise(reinterpret_cast<void*>(aligned), kSlabSize, MADV_HUGEPAGE);
  static_assert(sizeof(Slab) <= kHeaderSize);
  // The header is built in place at the slab's start, and carving begins just past it.
  auto* slab = new (reinterpret_cast<void*>(aligned)) Slab;
  slab->carved = kHeaderSize;
  return slab;
}

// Pushes onto the front of the doubly linked m_withFree list in constant time; the listed flag
// lets Free and Release tell whether the slab is on the list.
void TBlockPool::List(Slab* slab) noexcept {
  slab->previous = nullptr;
  slab->next = m_withFree;
  if (m_withFree != nullptr)
    m_withFree->previous = slab;
  m_withFree = slab;
  slab->listed = true;
}

// Unlinks from anywhere in the list, moving the head when the slab has no predecessor.
void TBlockPool::Unlist(Slab* slab) noexcept {
  if (slab->previous != nullptr)
    slab->previous->next = slab->next;
  else
    m_withFree = slab->next;
  if (slab->next != nullptr)
    slab->next->previous = slab->previous;
  slab->previous = slab->next = nullptr;
  slab->listed = false;
}

// Clears every reference the pool holds to the slab before unmapping it, so neither Allocate nor
// the list can reach unmapped memory.
void TBlockPool::Release(Slab* slab) noexcept {
  if (slab->listed)
    Unlist(slab);
  if (slab == m_current)
    m_current = nullptr;
  ::munmap(slab, kSlabSize);
}

void* TBlockPool::Allocate() {
#ifdef FOLIANT_BLOCK_POOL_BYPASS
  return ::operator new(m_blockSize);
#else
  std::lock_guard lock(m_mutex);
  // A slab has room when it has a freed block or when one more whole block fits before its end.
  const auto hasRoom = [this](const Slab* slab) {
    return slab != nullptr && (slab->freeList != nullptr || slab->carved + m_blockSize <= kSlabSize);
  };
  // A full m_current is dropped without being listed; it goes back on m_withFree when one of its
  // blocks is freed, because it is then no longer current.
  if (!hasRoom(m_current)) {
    if (m_withFree != nullptr) {
      m_current = m_withFree;
      // m_withFree holds only slabs other than m_current, so the new current slab is taken off the
      // list.
      Unlist(m_current);
    } else {
      m_current = NewSlab();
    }
  }
  Slab* slab = m_current;
  void* block = nullptr;
  // Freed blocks are reused before fresh bytes; a freed block's first bytes hold the address of
  // the next free block.
  if (slab->freeList != nullptr) {
    block = slab->freeList;
    slab->freeList = *static_cast<void**>(block);
  } else {
    block = reinterpret_cast<char*>(slab) + slab->carved;
    slab->carved += m_blockSize;
  }
  ++slab->live;
  return block;
#endif
}

void TBlockPool::Free(void* block) noexcept {
  if (block == nullptr)
    return;
#ifdef FOLIANT_BLOCK_POOL_BYPASS
  ::operator delete(block);
#else
  std::lock_guard lock(m_mutex);
  // Every block lies inside the slab-aligned slab it was carved from, so clearing the low bits
  // gives that slab's header.
  auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabSize - 1));
  *static_cast<void**>(block) = slab->freeList;
  slab->freeList = block;
  // The slab that held the last live block is unmapped even if it is m_current; Release then
  // clears m_current, so the next Allocate takes or maps another slab.
  if (--slab->live == 0) {
    Release(slab);
  } else if (slab != m_current && !slab->listed) {
    List(slab);
  }
#endif
}

} // namespace foliant
