#pragma once
// A file-size limit for the current scope: write(2) then fails (EFBIG) as it would on a
// full disk (ENOSPC), so tests can show that a failed write loses nothing.

#include <csignal>
#include <sys/resource.h>

namespace foliant::test {

class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_old;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  struct rlimit m_old {};
  void (*m_oldHandler)(int) = nullptr;
};

} // namespace foliant::test
