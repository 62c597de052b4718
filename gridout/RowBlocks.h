#pragma once
// Memory for the grid rows' cell blocks (used by TGridRow; not meant for other code).
//
// A staging grid of 10^5-10^6 rows holds as many small blocks. Taken from the general heap,
// each fresh 4 KiB page costs a page fault, and filling a 200,000-row list spent a third of
// its time in them. Blocks are therefore cut from 2 MiB slabs that ask for huge pages. A slab
// counts the blocks it holds and is unmapped with the last of them; slabs are aligned to
// their size, so a block finds its slab from its own address. Each thread cuts from its own
// current slab; a block may be released on any thread.

#include <cstddef>

namespace foliant::rowblocks {

// Room for `bytes` bytes (no particular alignment). Throws std::bad_alloc.
[[nodiscard]] char* allocate(std::size_t bytes);
// Gives back a block from allocate(); null is ignored.
void release(char* block) noexcept;

// Releases a row's block when its owner lets it go.
struct Release {
  void operator()(char* block) const noexcept { release(block); }
};

} // namespace foliant::rowblocks
