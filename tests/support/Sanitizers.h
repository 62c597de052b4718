#pragma once
// Whether the test program is built with AddressSanitizer (the sanitizer build), for tests
// of what only it reports.

namespace foliant::test {

constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// Whether any sanitizer slows the test program down (address, undefined or thread): its waits
// and time limits are scaled for it.
constexpr bool UnderSanitizers() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

} // namespace foliant::test
