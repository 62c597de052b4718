#pragma once
// Blocks of one size for the objects a sheet holds by the hundred thousand (a record per
// text cell). They are carved from 2 MiB slabs that the kernel may back with huge pages, so
// filling a large sheet takes a few page faults instead of one per 4 KiB, without malloc's
// header on every block; a slab goes back to the system when its last block is freed.
// Thread-safe. Under AddressSanitizer every block comes from operator new instead, so that
// its checks see each one.

#include <cstddef>
#include <mutex>

namespace foliant {

class TBlockPool {
public:
  // Blocks of at least BlockSize bytes, aligned for any object.
  explicit TBlockPool(std::size_t blockSize);
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;

  [[nodiscard]] std::size_t BlockSize() const { return m_blockSize; }
  // Throws std::bad_alloc when the system has no memory left.
  [[nodiscard]] void* Allocate();
  // Takes back a block Allocate gave.
  void Free(void* block) noexcept;

private:
  struct Slab;
  [[nodiscard]] Slab* NewSlab() const;
  void List(Slab* slab) noexcept;
  void Unlist(Slab* slab) noexcept;
  void Release(Slab* slab) noexcept;

  std::size_t m_blockSize;
  std::mutex m_mutex;
  Slab* m_current = nullptr;      // new blocks come from here
  Slab* m_withFree = nullptr;     // the other slabs that have freed blocks, linked
};

} // namespace foliant
