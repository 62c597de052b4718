/*
 * Keeps bytes in an in-memory file from memfd_create: a library writes them through the
 * /proc/self/fd name that path() gives, and copyTo reads them back in 1 MiB pieces into an
 * AtomicFileWriter. The descriptor is closed only by the destructor, so that name works for the
 * object's whole life.
 */
#include "platform/os/ScratchFile.h"

#include "platform/os/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace foliant {
namespace {

// Read back in pieces the writer hands over whole.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

} // namespace

ScratchFile::ScratchFile() : m_fd(::memfd_create("FoliantPro-scratch", MFD_CLOEXEC)) {
  if (m_fd < 0)
    throw FileWriteError("scratch file", std::strerror(errno));
}

ScratchFile::~ScratchFile() { ::close(m_fd); }

std::filesystem::path ScratchFile::path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

std::uint64_t ScratchFile::size() const {
  struct stat info {};
  return ::fstat(m_fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

void ScratchFile::copyTo(AtomicFileWriter& writer) const {
  std::vector<char> piece(kCopyPiece);
  for (off_t at = 0;;) {
    // pread at an explicit offset ignores wherever the library left the file position, and an
    // EINTR retries the same offset.
    const ssize_t got = ::pread(m_fd, piece.data(), piece.size(), at);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw FileWriteError(writer.target(), std::string("reading what was written: ") + std::strerror(errno));
    if (got == 0)
      return;
    writer.write(piece.data(), static_cast<std::size_t>(got));
    at += got;
  }
}

} // namespace foliant
