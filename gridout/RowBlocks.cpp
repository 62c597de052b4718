#include "gridout/RowBlocks.h"

#include "platform/base/HugePageSlab.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace foliant::rowblocks {
namespace {

constexpr std::size_t kSlabBytes = kHugePageSlabBytes;
// A larger block gets a slab of its own rather than leaving most of a shared one unused.
constexpr std::size_t kSharedLimit = kSlabBytes / 16;

struct Slab {
  std::atomic<std::size_t> holders{1};  // live blocks, plus one while a thread cuts from it
  std::size_t mappedBytes = 0;
};
constexpr std::size_t kHeaderBytes = 64;
static_assert(sizeof(Slab) <= kHeaderBytes);

Slab* mapSlab(std::size_t bytes) {
  Slab* slab = new (MapHugePageSlab(bytes)) Slab;
  slab->mappedBytes = bytes;
  return slab;
}

void drop(Slab* slab) noexcept {
  if (slab->holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  const std::size_t length = slab->mappedBytes;
  slab->~Slab();
  UnmapHugePageSlab(slab, length);
}

Slab* slabOf(const char* block) { return static_cast<Slab*>(HugePageSlabOf(block)); }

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
