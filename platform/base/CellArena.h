#pragma once
// Memory for the small blocks a container holds by the hundred thousand: a grid's row
// blocks, a workbook's text-cell records.
//
// Ownership: a container owns one arena (one per grid, one per workbook) and the arena owns
// every byte it hands out. Destroying the arena gives all of it back at once; blocks still
// given out are then dangling, so a container frees or drops its blocks before its arena.
//
// Alignment: every block starts at a multiple of kAlignment bytes.
//
// Reuse: a block's size is rounded up to a size class (8-byte steps up to 1 KiB, then four
// steps per doubling up to 128 KiB); a freed block goes on its class's free list and is the
// next one handed out for that class, so a cell rewritten many times costs one block, not
// one per write. Blocks are cut from 2 MiB slabs that ask for huge pages (HugePageSlab.h),
// so a fill of a million blocks takes a few page faults instead of one per 4 KiB; a block
// larger than 128 KiB gets a mapping of its own.
//
// When memory goes back to the system: a block with a mapping of its own, when it is freed;
// a slab, when its last block is freed (except the slab new blocks are cut from); all of
// it, when the arena is destroyed.
//
// Under AddressSanitizer, unused and freed space is poisoned and every block is followed by
// a poisoned guard, so reads and writes past a block or after its release are reported; the
// leak checker scans the slabs for pointers into the heap.
//
// Threads: an arena is not thread-safe. It is used by one thread at a time, like the
// container that owns it; blocks may be read concurrently while nobody allocates or frees.

#include <cstddef>

namespace foliant {

class TCellArena {
public:
  static constexpr std::size_t kAlignment = 8;

  TCellArena() = default;
  TCellArena(const TCellArena&) = delete;
  TCellArena& operator=(const TCellArena&) = delete;
  ~TCellArena();

  // Room for `bytes` bytes (at least one). Throws std::bad_alloc when the system has no
  // memory left.
  [[nodiscard]] void* Allocate(std::size_t bytes);
  // Takes back a block of `bytes` bytes (the size it was allocated with) from whichever
  // arena gave it; null is ignored.
  static void Free(void* block, std::size_t bytes) noexcept;

  // Bytes mapped from the system for the blocks, free and unused room included: what the
  // blocks cost the process.
  [[nodiscard]] std::size_t MappedBytes() const { return m_mappedBytes; }
  // Blocks given out and not yet freed.
  [[nodiscard]] std::size_t LiveBlocks() const { return m_liveBlocks; }

private:
  struct Slab;
  struct FreeBlock;
  static constexpr std::size_t kClassCount = 154;

  [[nodiscard]] Slab* MapSlab(std::size_t bytes, bool ownBlock);
  void UnmapSlab(Slab* slab) noexcept;
  [[nodiscard]] void* Carve(std::size_t slotBytes);
  void Release(Slab* slab, void* block, std::size_t bytes) noexcept;
  void PushFree(std::size_t sizeClass, void* block, std::size_t slotBytes) noexcept;
  void Unlink(std::size_t sizeClass, FreeBlock* block) noexcept;
  void ReclaimEmptySlab(Slab* slab) noexcept;

  Slab* m_slabs = nullptr;    // every mapping, linked through their headers
  Slab* m_current = nullptr;  // the slab new slots are cut from
  FreeBlock* m_free[kClassCount] = {};
  std::size_t m_mappedBytes = 0;
  std::size_t m_liveBlocks = 0;
};

} // namespace foliant
