#include "platform/props/TReadBudget.h"

#include <unistd.h>

#include <cerrno>

namespace foliant {

std::size_t TReadBudget::read(int fd, char* into, std::size_t length, std::uint64_t offset) {
  const std::uint64_t granted = grant(length);
  std::size_t got = 0;
  while (got < granted) {
    const ssize_t n = ::pread(fd, into + got, static_cast<std::size_t>(granted) - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  refund(granted - got);
  return got;
}

} // namespace foliant
