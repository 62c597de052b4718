#pragma once
// Asking the file system from a thread that must not wait on it (the window's): the question
// runs on a worker, and the asker gives it up once a call of the file system has not
// returned `kHungCallLimit` after it began, as the listing does with a hung share. The
// worker is then left behind in its call; at most kMaxAsksLeftBehind are, after which new
// questions are given up at once until one of them returns.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/base/ThreadStart.h"

namespace foliant {

// A call of the file system that has not returned this long after it began is hung (the
// listing's own limit, TFileSearch::Config::hungCallLimit).
inline constexpr std::chrono::milliseconds kHungCallLimit{2'750};
inline constexpr int kMaxAsksLeftBehind = 8;

// When the call of the file system a worker is in began, for whoever judges it from another
// thread. Between calls (work of its own) a worker is never hung.
class TCallWatch {
public:
  using Clock = std::chrono::steady_clock;

  void begins() noexcept { m_began.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }
  void ends() noexcept { m_began.store(kNone, std::memory_order_relaxed); }
  // When the call under way has lasted `limit`; nullopt while no call is under way.
  [[nodiscard]] std::optional<Clock::time_point> hungAt(std::chrono::nanoseconds limit) const noexcept {
    const Clock::rep began = m_began.load(std::memory_order_relaxed);
    if (began == kNone) return std::nullopt;
    return Clock::time_point(Clock::duration(began)) + std::chrono::duration_cast<Clock::duration>(limit);
  }

private:
  static constexpr Clock::rep kNone = INT64_MIN;
  std::atomic<Clock::rep> m_began{kNone};
};

namespace detail {

// Workers of given-up questions still in their call.
[[nodiscard]] bool mayLeaveAnotherAskBehind();
void askLeftBehind();
void leftBehindAskReturned();

} // namespace detail

// Runs `ask` on a worker and waits for its answer (what it throws is thrown here as a
// std::runtime_error of the same text: the exception itself stays on its thread); nullopt
// once a call it marks on its watch (the whole question until it marks one) has lasted
// `limit`, or at once when too many given-up workers are still stuck. Where no thread can
// be started the question is answered on the calling thread.
template <class Result>
std::optional<Result> askFileSystemWatched(std::function<Result(TCallWatch&)> ask,
                                    std::chrono::nanoseconds limit = kHungCallLimit) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Result> answer;
    std::optional<std::string> failure;  // what the question threw
    bool givenUp = false;
    TCallWatch watch;
  };
  if (!detail::mayLeaveAnotherAskBehind()) return std::nullopt;
  auto shared = std::make_shared<Shared>();
  shared->watch.begins();
  std::optional<std::thread> worker = tryStartThread([shared, ask] {
    std::optional<Result> answer;
    std::optional<std::string> failure;
    try {
      answer.emplace(ask(shared->watch));
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "unknown error";
    }
    std::lock_guard lock(shared->mutex);
    if (shared->givenUp) {
      detail::leftBehindAskReturned();
      return;
    }
    shared->answer = std::move(answer);
    shared->failure = failure;
    shared->answered.notify_all();
  });
  if (!worker) return ask(shared->watch);
  worker->detach();
  std::unique_lock lock(shared->mutex);
  while (!shared->answer) {
    if (shared->failure) throw std::runtime_error(*shared->failure);
    const std::optional<TCallWatch::Clock::time_point> hungAt = shared->watch.hungAt(limit);
    if (hungAt && TCallWatch::Clock::now() >= *hungAt) {
      shared->givenUp = true;
      detail::askLeftBehind();
      return std::nullopt;
    }
    // Between calls the worker is not judged: look again a little later.
    shared->answered.wait_until(lock, hungAt ? *hungAt : TCallWatch::Clock::now() + limit / 8);
  }
  return std::move(shared->answer);
}

// A question judged as one call.
template <class Ask>
auto askFileSystem(Ask&& ask, std::chrono::nanoseconds limit = kHungCallLimit)
    -> std::optional<decltype(ask())> {
  using Result = decltype(ask());
  return askFileSystemWatched<Result>(std::function<Result(TCallWatch&)>([ask = std::forward<Ask>(ask)](TCallWatch&) {
                                 return ask();
                               }),
                               limit);
}

} // namespace foliant
