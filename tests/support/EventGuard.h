#pragma once
// How long a test waits for an event before it gives up. Tests wait for the event they
// mean (a signal, a window, a file, a thread at a gate); this is only the guard that turns
// an event that never comes into a failure instead of a hang. Generous, as a busy machine
// under the sanitizers may be many times slower than a quiet one, and well below the test
// runner's own timeout, so that the failure names what was missing.

#include <chrono>
#include <thread>

#include "tests/support/Sanitizers.h"

namespace foliant::test {

// Three times as long under the sanitizers, as the test runner's limits are
// (cmake/FoliantHelpers.cmake): the same wait must hold there on a machine that others share.
inline constexpr std::chrono::seconds kEventGuard{UnderSanitizers() ? 360 : 120};
inline constexpr int kEventGuardMs = static_cast<int>(std::chrono::milliseconds(kEventGuard).count());

// Checks `done` again and again, a few milliseconds apart, until it holds: for a state that
// no signal announces (another process's file or window, a worker's flag). False when the
// guard has passed first.
template <class Done>
[[nodiscard]] bool pollUntil(Done done, std::chrono::milliseconds pause = std::chrono::milliseconds(2)) {
  const auto deadline = std::chrono::steady_clock::now() + kEventGuard;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(pause);
  }
  return true;
}

} // namespace foliant::test
