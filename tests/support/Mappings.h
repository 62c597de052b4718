#pragma once
// Whether an address lies in one of the process's mappings: for tests that memory given
// back really went back to the system.

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace foliant::test {

inline bool IsMapped(const void* address) {
  const long page = ::sysconf(_SC_PAGESIZE);
  void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) & ~static_cast<std::uintptr_t>(page - 1));
  return ::msync(start, static_cast<std::size_t>(page), MS_ASYNC) == 0 || errno != ENOMEM;
}

} // namespace foliant::test
