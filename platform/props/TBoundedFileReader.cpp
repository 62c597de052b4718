#include "platform/props/TBoundedFileReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace foliant {

TBoundedFileReader::TBoundedFileReader(int fd, std::uint64_t size, TReadBudget& budget)
    : m_fd(fd), m_size(size), m_budget(budget) {}

std::optional<std::uint64_t> TBoundedFileReader::dataFrom(std::uint64_t offset) const {
  // The descriptor is read only with pread, so moving its offset changes nothing. A file system
  // that knows no holes says the data starts here.
  const off_t data = ::lseek(m_fd, static_cast<off_t>(offset), SEEK_DATA);
  if (data >= 0) return static_cast<std::uint64_t>(data);
  if (errno == ENXIO) return std::nullopt;  // only a hole up to the end
  return offset;
}

std::size_t TBoundedFileReader::fill(std::uint64_t offset, char* storage, std::size_t wanted) {
  const std::optional<std::uint64_t> data = dataFrom(offset);
  if (!data) return 0;
  // The hole before the data reads as zeros without a read, so it costs no budget; only time
  // and the reader's stop still end it.
  const auto zeros = static_cast<std::size_t>(std::min<std::uint64_t>(*data - offset, wanted));
  if (zeros > 0) {
    if (m_budget.exhausted()) return 0;
    std::memset(storage, 0, zeros);
  }
  if (zeros == wanted) return zeros;
  return zeros + m_budget.read(m_fd, storage + zeros, wanted - zeros, offset + zeros);
}

const TBoundedFileReader::Block& TBoundedFileReader::blockAt(std::uint64_t offset, const char*& bytes) {
  if (!m_storage) m_storage = std::make_unique<char[]>(kBlocks * kBlockBytes);
  Block* chosen = &m_blocks[0];
  for (Block& block : m_blocks) {
    if (block.filled && block.offset == offset) {
      chosen = &block;
      break;
    }
    if (!block.filled || block.lastUse < chosen->lastUse) chosen = &block;
  }
  char* storage = m_storage.get() + (chosen - m_blocks) * kBlockBytes;
  if (!chosen->filled || chosen->offset != offset) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, m_size - offset));
    // A block that comes short (the budget ran out, the file was cut meanwhile) is kept as it
    // is: asking again would bring no more.
    *chosen = {offset, fill(offset, storage, wanted), 0, true};
  }
  chosen->lastUse = ++m_uses;
  bytes = storage;
  return *chosen;
}

std::size_t TBoundedFileReader::read(std::uint64_t offset, char* into, std::size_t length) {
  std::size_t done = 0;
  while (done < length && offset < m_size) {
    const std::uint64_t blockOffset = offset - offset % kBlockBytes;
    const char* bytes = nullptr;
    const Block& block = blockAt(blockOffset, bytes);
    const auto within = static_cast<std::size_t>(offset - blockOffset);
    if (block.length <= within) break;
    const std::size_t part = std::min(length - done, block.length - within);
    std::memcpy(into + done, bytes + within, part);
    done += part;
    offset += part;
  }
  return done;
}

} // namespace foliant
