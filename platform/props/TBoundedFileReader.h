#pragma once
// A seekable view of an opened file for libraries that read here and there in it (a PDF's
// cross-reference table at its end, its objects anywhere): every byte comes from the opener's
// descriptor through the read budget, never from a path or a mapping. Reads past the budget
// get nothing, so a library ends its read there; a few recent blocks are kept, so the library
// going back and forth over one region costs neither system calls nor budget again.
//
// A hole of a sparse file (a file preallocated and written later, extended by a seek) reads as
// the zeros it stands for, up to the data after it, and costs no bytes of the budget: a PDF's
// last kilobyte may begin in one. A hole that runs to the end (a download preallocated and
// never written) reads as the end of the file: its zeros hold nothing a library looks for,
// yet a parser that skips them as white space would spend the whole budget on them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/props/TReadBudget.h"

namespace foliant {

class TBoundedFileReader {
public:
  static constexpr std::size_t kBlockBytes = 64u << 10;
  static constexpr std::size_t kBlocks = 8;

  // `fd` stays owned by the caller; `size` is the file's size at opening, past which nothing
  // is read (a file that grows meanwhile is read as it was).
  TBoundedFileReader(int fd, std::uint64_t size, TReadBudget& budget);

  [[nodiscard]] std::uint64_t size() const { return m_size; }
  // Copies up to `length` bytes at `offset` into `into`: fewer at the end of the file, where
  // the file was cut shorter meanwhile, or where the budget ran out.
  std::size_t read(std::uint64_t offset, char* into, std::size_t length);

private:
  struct Block {
    std::uint64_t offset = 0;
    std::size_t length = 0;  // bytes read; fewer than kBlockBytes at the end of what could be read
    std::uint64_t lastUse = 0;
    bool filled = false;
  };
  // The block holding `offset` (a multiple of kBlockBytes), read in if need be.
  const Block& blockAt(std::uint64_t offset, const char*& bytes);
  // Where the data at or after `offset` begins; nothing when only a hole follows.
  [[nodiscard]] std::optional<std::uint64_t> dataFrom(std::uint64_t offset) const;
  // Reads the block at `offset` into `storage`: the bytes it holds (fewer at the end of what
  // can be read).
  std::size_t fill(std::uint64_t offset, char* storage, std::size_t wanted);

  int m_fd;
  std::uint64_t m_size;
  TReadBudget& m_budget;
  std::unique_ptr<char[]> m_storage;
  Block m_blocks[kBlocks];
  std::uint64_t m_uses = 0;
};

} // namespace foliant
