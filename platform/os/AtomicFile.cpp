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
  std::filesystem::path folder = m_target.parent_path();
  if (folder.empty())
    folder = ".";
  std::string pattern = (folder / ("." + m_target.filename().string() + ".XXXXXX")).string();
  m_fd = ::mkstemp(pattern.data());
  if (m_fd < 0)
    throw FileWriteError(m_target, systemReason(errno));
  m_tempPath = pattern;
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
  if (::stat(m_target.c_str(), &existing) == 0)
    mode = existing.st_mode & 07777;
  if (::fchmod(m_fd, mode) != 0)
    fail("chmod", errno);
  if (::fsync(m_fd) != 0)
    fail("sync", errno);
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    throw FileWriteError(m_target, "close: " + systemReason(err));
  }
  if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
    const int err = errno;
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    throw FileWriteError(m_target, systemReason(err));
  }
  m_tempPath.clear();
  // Make the rename itself durable.
  std::filesystem::path folder = m_target.parent_path();
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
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

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  AtomicFileWriter writer(target);
  writer.write(bytes);
  writer.commit();
}

} // namespace foliant
