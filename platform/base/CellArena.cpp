#include "platform/base/CellArena.h"

#include "platform/base/HugePageSlab.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

#if defined(__SANITIZE_ADDRESS__)
#define FOLIANT_CELL_ARENA_GUARD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FOLIANT_CELL_ARENA_GUARD 1
#endif
#endif

namespace foliant {
namespace {

#ifdef FOLIANT_CELL_ARENA_GUARD
constexpr std::size_t kGuardBytes = 16;  // poisoned after every block
#else
constexpr std::size_t kGuardBytes = 0;
#endif

constexpr std::size_t kHeaderBytes = 64;
// An arena's first slab is small and of ordinary pages: most grids hold a few rows, and the
// first touch of a huge page zeroes all 2 MiB of it (tens of milliseconds on a busy machine,
// paid by the window's thread when it starts a grid). Fills that outgrow it get huge slabs.
constexpr std::size_t kFirstSlabBytes = std::size_t{64} << 10;
// A larger block gets a mapping of its own rather than leaving most of a slab unused.
constexpr std::size_t kSharedLimit = std::size_t{128} << 10;
constexpr std::size_t kFineLimit = 1024;  // 8-byte classes up to here, then 4 per doubling
constexpr std::size_t kMinSlotBytes = 24;  // a free slot's links and size
constexpr std::size_t kFineClasses = (kFineLimit - kMinSlotBytes) / TCellArena::kAlignment + 1;

constexpr std::size_t roundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

struct SizeClass {
  std::size_t index;
  std::size_t slotBytes;
};

void poison(void* at, std::size_t bytes) noexcept {
  ASAN_POISON_MEMORY_REGION(at, bytes);
  static_cast<void>(at);
  static_cast<void>(bytes);
}

void unpoison(void* at, std::size_t bytes) noexcept {
  ASAN_UNPOISON_MEMORY_REGION(at, bytes);
  static_cast<void>(at);
  static_cast<void>(bytes);
}

// The leak checker looks for pointers to heap memory in the heap, not in mappings: slabs
// whose blocks hold such pointers (a record's data) are shown to it while they are mapped.
void showToLeakChecker(void* slab, std::size_t bytes, bool shown) noexcept {
#ifdef FOLIANT_CELL_ARENA_GUARD
  if (shown)
    __lsan_register_root_region(slab, bytes);
  else
    __lsan_unregister_root_region(slab, bytes);
#else
  static_cast<void>(slab);
  static_cast<void>(bytes);
  static_cast<void>(shown);
#endif
}

} // namespace

// Lies at the start of its mapping, so a block finds it by masking its own address.
struct TCellArena::Slab {
  TCellArena* owner;
  std::size_t mappedBytes;
  std::size_t carved;  // bytes from the start given out as slots or taken by this header
  std::size_t live = 0;
  Slab* previous = nullptr;
  Slab* next = nullptr;
  bool ownBlock;  // holds one large block
};

// What a freed slot holds while it waits on its class's list.
struct TCellArena::FreeBlock {
  FreeBlock* next;
  FreeBlock* previous;
  std::size_t slotBytes;
};

namespace {


// The class of a slot that holds `bytes` bytes (guard included), at most kSharedLimit.
constexpr SizeClass sizeClassOf(std::size_t bytes) {
  const std::size_t slot = std::max(roundUp(bytes, TCellArena::kAlignment), kMinSlotBytes);
  if (slot <= kFineLimit)
    return {slot / TCellArena::kAlignment - kMinSlotBytes / TCellArena::kAlignment, slot};
  const auto octave = static_cast<std::size_t>(std::bit_width(slot - 1) - 1);  // 2^octave < slot
  const std::size_t step = std::size_t{1} << (octave - 2);
  const std::size_t rounded = roundUp(slot, step);
  return {kFineClasses + (octave - 10) * 4 + (rounded / step - 5), rounded};
}

} // namespace

TCellArena::~TCellArena() {
  while (m_slabs != nullptr)
    UnmapSlab(m_slabs);
}

TCellArena::Slab* TCellArena::MapSlab(std::size_t bytes, bool ownBlock) {
  static_assert(sizeof(Slab) <= kHeaderBytes);
  static_assert(sizeof(FreeBlock) <= kMinSlotBytes);
  static_assert(sizeClassOf(kSharedLimit).index + 1 == kClassCount);
  auto* slab = new (MapHugePageSlab(bytes)) Slab{this, bytes, kHeaderBytes, 0, nullptr, nullptr, ownBlock};
  slab->next = m_slabs;
  if (m_slabs != nullptr)
    m_slabs->previous = slab;
  m_slabs = slab;
  m_mappedBytes += bytes;
  poison(reinterpret_cast<char*>(slab) + kHeaderBytes, bytes - kHeaderBytes);
  showToLeakChecker(slab, bytes, true);
  return slab;
}

void TCellArena::UnmapSlab(Slab* slab) noexcept {
  if (slab->previous != nullptr)
    slab->previous->next = slab->next;
  else
    m_slabs = slab->next;
  if (slab->next != nullptr)
    slab->next->previous = slab->previous;
  if (slab == m_current)
    m_current = nullptr;
  const std::size_t bytes = slab->mappedBytes;
  m_mappedBytes -= bytes;
  showToLeakChecker(slab, bytes, false);
  unpoison(slab, bytes);  // the addresses may be mapped again for anything
  slab->~Slab();
  UnmapHugePageSlab(slab, bytes);
}

void* TCellArena::Carve(std::size_t slotBytes) {
  if (m_current == nullptr || m_current->carved + slotBytes > m_current->mappedBytes) {
    Slab* full = m_current;
    const bool first = m_mappedBytes == 0 && kHeaderBytes + slotBytes <= kFirstSlabBytes;
    m_current = MapSlab(first ? kFirstSlabBytes : kHugePageSlabBytes, false);
    if (full != nullptr && full->live == 0)
      ReclaimEmptySlab(full);
  }
  char* slot = reinterpret_cast<char*>(m_current) + m_current->carved;
  m_current->carved += slotBytes;
  ++m_current->live;
  return slot;
}

void* TCellArena::Allocate(std::size_t bytes) {
  bytes = std::max<std::size_t>(bytes, 1);
  void* block = nullptr;
  if (bytes + kGuardBytes > kSharedLimit) {
    Slab* slab = MapSlab(kHeaderBytes + bytes + kGuardBytes, true);
    slab->live = 1;
    block = reinterpret_cast<char*>(slab) + kHeaderBytes;
  } else {
    const SizeClass sizeClass = sizeClassOf(bytes + kGuardBytes);
    if (FreeBlock* reused = m_free[sizeClass.index]) {
      Unlink(sizeClass.index, reused);
      ++static_cast<Slab*>(HugePageSlabOf(reused))->live;
      block = reused;
    } else {
      block = Carve(sizeClass.slotBytes);
    }
  }
  unpoison(block, bytes);
  ++m_liveBlocks;
  return block;
}

void TCellArena::Free(void* block, std::size_t bytes) noexcept {
  if (block == nullptr)
    return;
  auto* slab = static_cast<Slab*>(HugePageSlabOf(block));
  slab->owner->Release(slab, block, std::max<std::size_t>(bytes, 1));
}

void TCellArena::Release(Slab* slab, void* block, std::size_t bytes) noexcept {
  --m_liveBlocks;
  if (slab->ownBlock) {
    UnmapSlab(slab);
    return;
  }
  const SizeClass sizeClass = sizeClassOf(bytes + kGuardBytes);
  PushFree(sizeClass.index, block, sizeClass.slotBytes);
  if (--slab->live == 0 && slab != m_current)
    ReclaimEmptySlab(slab);
}

// The list links live in poisoned slots: each access opens the few bytes it needs.
void TCellArena::PushFree(std::size_t sizeClass, void* block, std::size_t slotBytes) noexcept {
  unpoison(block, sizeof(FreeBlock));
  auto* freed = new (block) FreeBlock{m_free[sizeClass], nullptr, slotBytes};
  poison(block, slotBytes);
  if (FreeBlock* head = m_free[sizeClass]) {
    unpoison(head, sizeof(FreeBlock));
    head->previous = freed;
    poison(head, sizeof(FreeBlock));
  }
  m_free[sizeClass] = freed;
}

void TCellArena::Unlink(std::size_t sizeClass, FreeBlock* block) noexcept {
  unpoison(block, sizeof(FreeBlock));
  FreeBlock* const next = block->next;
  FreeBlock* const previous = block->previous;
  poison(block, sizeof(FreeBlock));
  if (previous != nullptr) {
    unpoison(previous, sizeof(FreeBlock));
    previous->next = next;
    poison(previous, sizeof(FreeBlock));
  } else {
    m_free[sizeClass] = next;
  }
  if (next != nullptr) {
    unpoison(next, sizeof(FreeBlock));
    next->previous = previous;
    poison(next, sizeof(FreeBlock));
  }
}

// Every slot of a slab without live blocks waits on a free list: take them all off, then
// give the slab back.
void TCellArena::ReclaimEmptySlab(Slab* slab) noexcept {
  char* const base = reinterpret_cast<char*>(slab);
  for (std::size_t at = kHeaderBytes; at < slab->carved;) {
    auto* slot = reinterpret_cast<FreeBlock*>(base + at);
    unpoison(slot, sizeof(FreeBlock));
    const std::size_t slotBytes = slot->slotBytes;
    poison(slot, sizeof(FreeBlock));
    Unlink(sizeClassOf(slotBytes).index, slot);
    at += slotBytes;
  }
  UnmapSlab(slab);
}

} // namespace foliant
