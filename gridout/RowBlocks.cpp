#include "gridout/RowBlocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace foliant::rowblocks {
namespace {

constexpr std::size_t kSlabBytes = std::size_t{2} << 20;  // one huge page
constexpr std::size_t kPageBytes = 4096;
// A larger block gets a slab of its own rather than leaving most of a shared one unused.
constexpr std::size_t kSharedLimit = kSlabBytes / 16;

struct Slab {
  std::atomic<std::size_t> holders{1};  // live blocks, plus one while a thread cuts from it
  std::size_t mappedBytes = 0;
};
constexpr std::size_t kHeaderBytes = 64;
static_assert(sizeof(Slab) <= kHeaderBytes);

// Maps `bytes` (rounded up to pages) starting at a multiple of kSlabBytes, so that any block
// starting in its first kSlabBytes finds it by rounding down.
Slab* mapSlab(std::size_t bytes) {
  const std::size_t length = (bytes + kPageBytes - 1) & ~(kPageBytes - 1);
  const std::size_t span = length + kSlabBytes;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~(kSlabBytes - 1);
  if (aligned > start)
    munmap(raw, aligned - start);
  if (start + span > aligned + length)
    munmap(reinterpret_cast<void*>(aligned + length), start + span - aligned - length);
  void* memory = reinterpret_cast<void*>(aligned);
  madvise(memory, length, MADV_HUGEPAGE);  // a hint: without huge pages the slab works the same
  Slab* slab = new (memory) Slab;
  slab->mappedBytes = length;
  return slab;
}

void drop(Slab* slab) noexcept {
  if (slab->holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  const std::size_t length = slab->mappedBytes;
  slab->~Slab();
  munmap(slab, length);
}

Slab* slabOf(const char* block) {
  return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

// The calling thread's slab that blocks are cut from.
struct Cutter {
  Slab* slab = nullptr;
  std::size_t used = 0;

  Cutter() = default;
  Cutter(const Cutter&) = delete;
  Cutter& operator=(const Cutter&) = delete;
  ~Cutter() {
    if (slab != nullptr)
      drop(slab);
  }
};

thread_local Cutter t_cutter;

} // namespace

char* allocate(std::size_t bytes) {
  bytes = std::max<std::size_t>(bytes, 1);
  if (bytes > kSharedLimit)
    return reinterpret_cast<char*>(mapSlab(kHeaderBytes + bytes)) + kHeaderBytes;  // held by the block alone
  Cutter& cutter = t_cutter;
  if (cutter.slab == nullptr || cutter.used + bytes > kSlabBytes) {
    Slab* fresh = mapSlab(kSlabBytes);
    if (cutter.slab != nullptr)
      drop(cutter.slab);
    cutter.slab = fresh;
    cutter.used = kHeaderBytes;
  }
  cutter.slab->holders.fetch_add(1, std::memory_order_relaxed);
  char* block = reinterpret_cast<char*>(cutter.slab) + cutter.used;
  cutter.used += bytes;
  return block;
}

void release(char* block) noexcept {
  if (block != nullptr)
    drop(slabOf(block));
}

} // namespace foliant::rowblocks
