#pragma once
// Starting a thread can fail: with the process or the system out of threads or memory,
// std::thread throws std::system_error (EAGAIN), or std::bad_alloc for its state. Code that can do the work on the thread it
// is on starts its helpers here and falls back when none is given, instead of letting the
// exception end the program.

#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace foliant {

// A running thread with `body`, or nullopt when none could be started (`body` may then
// have been moved from).
template <class Body>
[[nodiscard]] std::optional<std::thread> tryStartThread(Body&& body) {
  try {
    return std::thread(std::forward<Body>(body));
  } catch (const std::system_error&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// Runs `body` on a thread of its own, or here when none can be started: the thread, or
// nullopt once `body` has run.
template <class Body>
[[nodiscard]] std::optional<std::thread> startThreadOrRunHere(Body body) {
  auto shared = std::make_shared<Body>(std::move(body));
  if (auto thread = tryStartThread([shared] { (*shared)(); })) return thread;
  (*shared)();
  return std::nullopt;
}

} // namespace foliant
