/*
 * Reads files from outside the program, refusing nodes that are not regular files and bounding the
 * size. open checks the path with stat, opens it without blocking, checks the descriptor again
 * with fstat, restores blocking mode and records the size. readAll then reads with pread up to a
 * limit. OutsideFile owns its descriptor until it is closed or released.
 */
#include "platform/os/OutsideFile.h"

#include "platform/os/FileChecks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>


namespace foliant {
namespace {

[[noreturn]] void raiseSystem(const std::filesystem::path& path, int err) {
  throw OutsideFileError(path, std::strerror(err), err);
}

[[noreturn]] void raiseTooLarge(const std::filesystem::path& path, std::uint64_t maxBytes) {
  // Error code 0 marks a reason that is not a system error, so isMissing is false for it.
  throw OutsideFileError(path, "it is larger than the " + std::to_string(maxBytes) + " bytes such a file may have",
                         0);
}

} // namespace

OutsideFileError::OutsideFileError(const std::filesystem::path& path, const std::string& reason, int systemError)
    : std::runtime_error("Unable to read \"" + path.string() + "\": " + reason), m_path(path), m_reason(reason),
      m_systemError(systemError) {}

// ENOTDIR also counts as missing, since a path component that is a file means nothing exists
// there.
bool OutsideFileError::isMissing() const { return m_systemError == ENOENT || m_systemError == ENOTDIR; }

OutsideFile OutsideFile::open(const std::filesystem::path& path) {
  // stat(2) first so that devices are not even opened (opening some has effects).
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    raiseSystem(path, errno);
  if (!S_ISREG(info.st_mode))
    throw OutsideFileError(path, NotRegularFileReason(info.st_mode), 0);
  // The path may be swapped between the two calls: O_NONBLOCK keeps a FIFO put there from
  // blocking the open, and fstat(2) of what was opened decides.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    raiseSystem(path, errno);
  // The descriptor is wrapped at once, so the destructor closes it if a later check throws.
  OutsideFile file(path, fd, 0);
  if (::fstat(fd, &info) != 0)
    raiseSystem(path, errno);
  if (!S_ISREG(info.st_mode))
    throw OutsideFileError(path, NotRegularFileReason(info.st_mode), 0);
  const int flags = ::fcntl(fd, F_GETFL);
  // Blocking reads are restored for pread; if F_GETFL fails, the flags stay as they are.
  if (flags >= 0)
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.m_size = static_cast<std::uint64_t>(info.st_size);
  return file;
}

OutsideFile::OutsideFile(std::filesystem::path path, int fd, std::uint64_t size)
    : m_path(std::move(path)), m_fd(fd), m_size(size) {}

OutsideFile::OutsideFile(OutsideFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size) {}

OutsideFile& OutsideFile::operator=(OutsideFile&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed first; the moved-from object keeps -1, so its destructor closes
    // nothing.
    close();
    m_path = std::move(other.m_path);
    m_fd = std::exchange(other.m_fd, -1);
    m_size = other.m_size;
  }
  return *this;
}

OutsideFile::~OutsideFile() { close(); }

void OutsideFile::close() noexcept {
  if (m_fd >= 0)
    ::close(m_fd);
  m_fd = -1;
}

int OutsideFile::release() noexcept { return std::exchange(m_fd, -1); }

// Names this open descriptor through /proc, so it stays valid even if the original path is
// swapped, but only within this process.
std::string OutsideFile::openedPath() const { return "/proc/self/fd/" + std::to_string(m_fd); }

std::string OutsideFile::readAll(std::uint64_t maxBytes) const {
  if (m_size > maxBytes)
    raiseTooLarge(m_path, maxBytes);
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(m_size) + 1); // one more shows a file that grew
  std::uint64_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (got > maxBytes)
        raiseTooLarge(m_path, maxBytes);
      const std::uint64_t grown = got * 2 + 4096;
      // The buffer doubles plus 4096, capped at maxBytes+1, so one byte past the limit reveals an
      // oversized file. With size 10 and limit 100, the buffer starts at 11 and grows to 101, not
      // 4118.
      bytes.resize(static_cast<std::size_t>(grown > maxBytes ? maxBytes + 1 : grown));
    }
    const ssize_t n = ::pread(m_fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      // A read interrupted by a signal is retried at the same offset.
      if (errno == EINTR)
        continue;
      raiseSystem(m_path, errno);
    }
    if (n == 0)
      break;
    got += static_cast<std::uint64_t>(n);
  }
  if (got > maxBytes)
    raiseTooLarge(m_path, maxBytes);
  // The result is trimmed to the bytes actually read, so a file that shrank since fstat gives its
  // shorter contents.
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

std::string readOutsideFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
  return OutsideFile::open(path).readAll(maxBytes);
}

} // namespace foliant
