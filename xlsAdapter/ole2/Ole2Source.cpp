/*
 * Reads raw bytes for the compound file parser from memory or from a file descriptor. Each request
 * is checked against the known size first, so a read past the end raises the invalid-file error
 * instead of returning short data.
 */
#include "xlsAdapter/ole2/Ole2Source.h"

#include "platform/os/OutsideFile.h"
#include "xlsAdapter/base/EExcelException.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace foliant {
namespace {

[[noreturn]] void RaiseInvalidFile() { RaiseXls(TXlsMessage::FileIsInvalid, {std::string{}}); }

void CheckRange(std::uint64_t size, std::uint64_t offset, std::size_t count) {
  // Written as count > size - offset after ruling out offset > size, so offset + count cannot
  // wrap.
  if (offset > size || count > size - offset) {
    RaiseInvalidFile();
  }
}

} // namespace

void TOle2MemorySource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  CheckRange(m_bytes.size(), offset, count);
  if (count > 0) {
    std::memcpy(buffer, m_bytes.data() + offset, count);
  }
}

TOle2FileSource::TOle2FileSource(const std::filesystem::path& path) {
  try {
    OutsideFile file = OutsideFile::open(path);
    m_size = file.size();
    // The descriptor is taken from the OutsideFile so that its own cleanup does not close it; the
    // destructor closes it.
    m_fd = file.release();
  } catch (const OutsideFileError&) {
    RaiseXls(TXlsMessage::CantFindFile, {path.string()});
  }
}

TOle2FileSource::~TOle2FileSource() {
  if (m_fd >= 0) {
    ::close(m_fd);
  }
}

void TOle2FileSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
  CheckRange(m_size, offset, count);
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    // pread loops over partial reads and retries on EINTR, and it does not depend on a shared file
    // position.
    const ssize_t got = ::pread(m_fd, out, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      RaiseInvalidFile();  // the file shrank or cannot be read
    }
    out += got;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
}

} // namespace foliant
