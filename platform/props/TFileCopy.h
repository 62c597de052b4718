#pragma once
// An in-memory copy of an opened file, read within a read budget, for libraries that want
// a whole file at once (a TIFF's or a PDF's objects lie anywhere in it). Such a library never
// gets a path or a mapping of the file: a file cut shorter while it is read (rewritten by an
// editor, a sync tool) then reads as zeros where a mapping would raise SIGBUS, and a file
// that never ends (size 0 with endless data, a download still growing) costs only the budget.
//
// A file larger than the budget is copied at its start and at its end, where formats keep
// their directories and trailers; the middle reads as zeros (an untouched anonymous mapping:
// no memory is spent on it).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/props/TReadBudget.h"

namespace foliant {

class TFileCopy {
public:
  struct Piece {
    std::uint64_t offset;
    std::uint64_t length;
  };

  // Copies `fd`, whose size at opening was `size` (0: unknown, read up to the end or the
  // budget), within `budget`. Bytes the end of `tailBytes` (at most) are copied from the end.
  static TFileCopy read(int fd, std::uint64_t size, TReadBudget& budget, std::uint64_t tailBytes = kDefaultTail);
  static constexpr std::uint64_t kDefaultTail = 4u << 20;

  TFileCopy(TFileCopy&& other) noexcept;
  TFileCopy& operator=(TFileCopy&&) = delete;
  TFileCopy(const TFileCopy&) = delete;
  ~TFileCopy();

  [[nodiscard]] const char* data() const { return m_data; }
  [[nodiscard]] std::uint64_t size() const { return m_size; }
  [[nodiscard]] std::string_view bytes() const { return {m_data, static_cast<std::size_t>(m_size)}; }
  // The parts copied from the file, in order; all else reads as zeros.
  [[nodiscard]] const std::vector<Piece>& pieces() const { return m_pieces; }
  // Every byte of the file is in the copy.
  [[nodiscard]] bool complete() const { return m_complete; }

private:
  TFileCopy() = default;
  void allocate(std::uint64_t size);
  // Copies [offset, offset + length); false when less came.
  bool copy(int fd, std::uint64_t offset, std::uint64_t length, TReadBudget& budget);

  char* m_data = nullptr;
  std::uint64_t m_size = 0;
  std::uint64_t m_mapped = 0;
  std::vector<Piece> m_pieces;
  bool m_complete = false;
};

} // namespace foliant
