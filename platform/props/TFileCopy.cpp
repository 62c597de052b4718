/*
 * Copies an opened file into a private anonymous mapping through the read budget, in parts of at
 * most kChunk bytes, and records each copied stretch as a piece; bytes never copied stay zero.
 * read allocates the mapping first and then copies one of three things: the whole file, the file
 * up to the budget when its size is unknown, or a head and a tail when the file is larger than the
 * budget. Whenever the copy is not complete, it marks the budget cut short.
 */
#include "platform/props/TFileCopy.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace foliant {
namespace {

// The largest single budget read: 1 << 20 is 1 MiB.
constexpr std::uint64_t kChunk = 1u << 20;

} // namespace

// The source keeps a null pointer and a zero length, so its destructor unmaps nothing.
TFileCopy::TFileCopy(TFileCopy&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0)),
      m_pieces(std::move(other.m_pieces)),
      m_complete(other.m_complete) {}

TFileCopy::~TFileCopy() {
  if (m_data != nullptr) ::munmap(m_data, static_cast<std::size_t>(m_mapped));
}

void TFileCopy::allocate(std::uint64_t size) {
  // One byte more, so that an empty copy still has an address.
  const std::uint64_t mapped = size + 1;
  // Sizes at or above half the address space are refused with bad_alloc before mmap is asked.
  if (mapped > static_cast<std::uint64_t>(SIZE_MAX / 2)) throw std::bad_alloc();
  void* at = ::mmap(nullptr, static_cast<std::size_t>(mapped), PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  m_data = static_cast<char*>(at);
  m_mapped = mapped;
  m_size = size;
}

bool TFileCopy::copy(int fd, std::uint64_t offset, std::uint64_t length, TReadBudget& budget) {
  std::uint64_t done = 0;
  while (done < length) {
    const std::uint64_t part = std::min(kChunk, length - done);
    const std::size_t got = budget.read(fd, m_data + offset + done, static_cast<std::size_t>(part), offset + done);
    done += got;
    // A short read is taken as the end of the file (or of the budget), so the loop stops there.
    if (got < part) break;
  }
  // A partly read stretch is still recorded, so pieces() lists exactly what arrived.
  if (done > 0) m_pieces.push_back({offset, done});
  return done == length;
}

TFileCopy TFileCopy::read(int fd, std::uint64_t size, TReadBudget& budget, std::uint64_t tailBytes) {
  TFileCopy out;
  if (size == 0) {
    // The size is unknown (or the file empty): read on until its end, within the budget.
    const std::uint64_t limit = budget.bytesLeft();
    out.allocate(limit);
    out.copy(fd, 0, limit, budget);
    const std::uint64_t got = out.m_pieces.empty() ? 0 : out.m_pieces.front().length;
    out.m_size = got;
    // A file that filled the whole budget may go on: it counts as cut short.
    out.m_complete = got < limit && !budget.cutShort();
    if (!out.m_complete) budget.markCutShort();
    return out;
  }
  out.allocate(size);
  if (size <= budget.bytesLeft()) {
    out.m_complete = out.copy(fd, 0, size, budget);
  } else {
    budget.markCutShort();
    // Example: with 10 MiB left and the 4 MiB default, tail is 4 MiB and head 6 MiB; with 6 MiB
    // left, the tail is capped at 3 MiB. The tail is copied only when the head arrived whole, and
    // m_complete stays false on this path.
    const std::uint64_t tail = std::min(tailBytes, budget.bytesLeft() / 2);
    const std::uint64_t head = budget.bytesLeft() - tail;
    if (out.copy(fd, 0, head, budget)) out.copy(fd, size - tail, tail, budget);
  }
  if (!out.m_complete) budget.markCutShort();
  return out;
}

} // namespace foliant
