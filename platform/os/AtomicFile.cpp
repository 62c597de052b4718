#include "platform/os/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foliant {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

std::string systemReason(int err) { return std::strerror(err); }

// Where a save onto `target` writes: a link is followed to the file it names (a missing one
// is created), so the link stays and its target gets the new content, as shell redirection
// and editors do.
std::filesystem::path finalTarget(const std::filesystem::path& target) {
  std::filesystem::path path = target;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return path;
    std::string linked(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), linked.data(), linked.size());
    if (n < 0 || static_cast<std::size_t>(n) >= linked.size())
      throw FileWriteError(target, n < 0 ? systemReason(errno) : "the link changed while it was read");
    linked.resize(static_cast<std::size_t>(n));
    const std::filesystem::path next(linked);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  throw FileWriteError(target, systemReason(ELOOP));
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// A name that is free now for the short moment between linkat(2) and rename(2).
std::filesystem::path freeTemporaryName(const std::filesystem::path& file) {
  std::string pattern = (folderOf(file) / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    throw FileWriteError(file, systemReason(errno));
  ::close(fd);
  ::unlink(pattern.c_str());
  return pattern;
}

mode_t currentUmask() {
  // umask(2) can only be read by setting it; put it straight back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

} // namespace

FileWriteError::FileWriteError(const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error("Unable to write \"" + path.string() + "\": " + reason), m_path(path) {}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : m_target(std::move(target)) {
  if (m_target.filename().empty())
    throw FileWriteError(m_target, "no file name");
  m_writePath = finalTarget(m_target);
  // An unnamed file (O_TMPFILE) leaves nothing behind when the process dies before the
  // commit; file systems without it get a named temporary file.
  m_fd = ::open(folderOf(m_writePath).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    const int err = errno;
    if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL)
      throw FileWriteError(m_target, systemReason(err));
    std::string pattern = (folderOf(m_writePath) / ("." + m_writePath.filename().string() + ".XXXXXX")).string();
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0)
      throw FileWriteError(m_target, systemReason(errno));
    m_tempPath = pattern;
  }
  m_buffer.reserve(kBufferSize);
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::write(const void* data, std::size_t size) {
  if (m_fd < 0)
    throw FileWriteError(m_target, "the file is already closed");
  const char* bytes = static_cast<const char*>(data);
  if (m_buffer.size() + size > kBufferSize)
    flushBuffer();
  if (size >= kBufferSize)
    writeAll(bytes, size); // large blocks go straight to the file, without a copy
  else
    m_buffer.append(bytes, size);
  m_written += size;
}

void AtomicFileWriter::flushBuffer() {
  writeAll(m_buffer.data(), m_buffer.size());
  m_buffer.clear();
}

void AtomicFileWriter::writeAll(const char* p, std::size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(m_fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      fail("write", errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void AtomicFileWriter::fail(const std::string& what, int err) {
  discard();
  throw FileWriteError(m_target, what + ": " + systemReason(err));
}

void AtomicFileWriter::commit() {
  if (m_fd < 0)
    throw FileWriteError(m_target, "the file is already closed");
  flushBuffer();
  struct stat existing {};
  mode_t mode = 0666 & ~currentUmask();
  if (::stat(m_writePath.c_str(), &existing) == 0)
    mode = existing.st_mode & 07777;
  if (::fchmod(m_fd, mode) != 0)
    fail("chmod", errno);
  if (::fsync(m_fd) != 0)
    fail("sync", errno);
  if (m_tempPath.empty())
    nameUnnamedFile();
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    throw FileWriteError(m_target, "close: " + systemReason(err));
  }
  if (::rename(m_tempPath.c_str(), m_writePath.c_str()) != 0) {
    const int err = errno;
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    throw FileWriteError(m_target, systemReason(err));
  }
  m_tempPath.clear();
  // Make the rename itself durable.
  const int dirFd = ::open(folderOf(m_writePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// linkat(2) cannot replace a file: the unnamed file gets a free name beside the target and
// the rename replaces the target. The name lives only between these two calls.
void AtomicFileWriter::nameUnnamedFile() {
  const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
  for (int attempt = 0;; ++attempt) {
    const std::filesystem::path name = freeTemporaryName(m_writePath);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      m_tempPath = name;
      return;
    }
    if (errno != EEXIST || attempt == 100)
      fail("link", errno);
  }
}

void AtomicFileWriter::discard() noexcept {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (!m_tempPath.empty()) {
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
  }
  m_buffer.clear();
}

void removeLinkInPlaceOf(const std::filesystem::path& file) noexcept {
  struct stat info {};
  if (::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    ::unlink(file.c_str());
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  AtomicFileWriter writer(target);
  writer.write(bytes);
  writer.commit();
}

} // namespace foliant
