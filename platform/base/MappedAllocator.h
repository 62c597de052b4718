#pragma once
// An allocator for the large buffers a worker thread fills and drops again (a sort's keys, a
// listing's batches):
// a buffer of kMappedFromBytes or more gets a mapping of its own, faulted in by huge pages
// where the kernel gives them, and goes back to the system when it is freed. Taken from the
// heap, such buffers would stay resident after their thread is done: with the process's trim
// threshold (ApplyProcessSettings) a thread's heap never shrinks. Smaller ones come from the
// heap as usual.

#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace foliant {

// A mapping of its own for a buffer of `bytes`; under AddressSanitizer the rest of its last
// page is poisoned, so a write past the buffer is reported. Throws std::bad_alloc.
[[nodiscard]] void* MapLargeBuffer(std::size_t bytes);
// Gives back a buffer from MapLargeBuffer with the same `bytes`.
void UnmapLargeBuffer(void* buffer, std::size_t bytes) noexcept;

template <class T>
struct TMappedAllocator {
  using value_type = T;
  static constexpr std::size_t kMappedFromBytes = std::size_t{256} << 10;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  TMappedAllocator() = default;
  template <class U>
  TMappedAllocator(const TMappedAllocator<U>&) noexcept {}

  [[nodiscard]] T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
      throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    return static_cast<T*>(bytes < kMappedFromBytes ? ::operator new(bytes) : MapLargeBuffer(bytes));
  }
  void deallocate(T* buffer, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMappedFromBytes)
      ::operator delete(buffer);
    else
      UnmapLargeBuffer(buffer, bytes);
  }

  template <class U>
  friend bool operator==(const TMappedAllocator&, const TMappedAllocator<U>&) noexcept {
    return true;
  }
};

template <class T>
using TMappedVector = std::vector<T, TMappedAllocator<T>>;
using TMappedString = std::basic_string<char, std::char_traits<char>, TMappedAllocator<char>>;

} // namespace foliant
