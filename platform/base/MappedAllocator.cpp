/*
 * Hands out huge-page slabs as single buffers, poisoning the tail of the last page under
 * AddressSanitizer and clearing that poison before unmapping.
 */
#include "platform/base/MappedAllocator.h"

#include "platform/base/HugePageSlab.h"

#include <sanitizer/asan_interface.h>

namespace foliant {
namespace {

constexpr std::size_t kPageBytes = 4096;

// The bytes from a buffer's end to its page's end: 5000 bytes leave 3192, and 8192 leave 0.
std::size_t slackBytes(std::size_t bytes) { return (kPageBytes - bytes % kPageBytes) % kPageBytes; }

} // namespace

void* MapLargeBuffer(std::size_t bytes) {
  void* buffer = MapHugePageSlab(bytes);
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(buffer) + bytes, slackBytes(bytes));
  return buffer;
}

void UnmapLargeBuffer(void* buffer, std::size_t bytes) noexcept {
  // The addresses may be mapped again for anything.
  ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(buffer) + bytes, slackBytes(bytes));
  UnmapHugePageSlab(buffer, bytes);
}

} // namespace foliant
