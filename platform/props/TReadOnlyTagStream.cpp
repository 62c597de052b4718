#include "platform/props/TReadOnlyTagStream.h"

#include <algorithm>

namespace foliant {

TReadOnlyTagStream::TReadOnlyTagStream(std::string name, int fd, long size, TReadBudget& budget)
    : m_name(std::move(name)), m_fd(fd), m_size(std::max(0L, size)), m_budget(budget) {}

TReadOnlyTagStream::TReadOnlyTagStream(std::string name, int fd, const TTagView& view, TReadBudget& budget)
    : TReadOnlyTagStream(std::move(name), fd, static_cast<long>(view.size()), budget) {
  m_view = &view;
}

TagLib::ByteVector TReadOnlyTagStream::readBlock(unsigned long length) {
  // A tag may claim any length: never more than the file holds, nor than the budget pays.
  const long left = std::max(0L, m_size - m_position);
  const auto inFile = std::min<std::uint64_t>(length, static_cast<std::uint64_t>(left));
  if (inFile == 0) return {};
  if (inFile > m_budget.bytesLeft()) m_budget.markCutShort();
  const auto wanted = static_cast<unsigned long>(std::min<std::uint64_t>(inFile, m_budget.bytesLeft()));
  // Once the budget is spent this costs a flag test: TagLib's backward search for the last
  // frame of a long zero tail asks for every KiB of it.
  if (wanted == 0) return {};
  TagLib::ByteVector bytes(static_cast<unsigned int>(wanted));
  const auto position = static_cast<std::uint64_t>(m_position);
  std::size_t got = 0;
  if (m_view != nullptr && m_view->cutsAnything()) {
    got = m_view->read(bytes.data(), wanted, position, [this](char* into, std::size_t n, std::uint64_t offset) {
      return m_budget.read(m_fd, into, n, offset);
    });
  } else {
    got = m_budget.read(m_fd, bytes.data(), wanted, position);
  }
  bytes.resize(static_cast<unsigned int>(got));
  m_position += static_cast<long>(got);
  return bytes;
}

void TReadOnlyTagStream::seek(long offset, Position from) {
  long base = 0;
  if (from == Current) base = m_position;
  if (from == End) base = m_size;
  m_position = std::max(0L, base + offset);
}

} // namespace foliant
