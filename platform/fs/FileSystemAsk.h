#pragma once
// Asking the file system from a thread that must not wait on it (the window's): the question
// runs on a worker, and the asker gives it up once a call of the file system has not
// returned `kHungCallLimit` after it began, as the listing does with a hung share. The
// worker is then left behind in its call, counted in `THungCalls` (the listing's count) at
// the device the question is about: a device that holds its bound of hung calls is not
// asked again until one of them returns, while questions about other devices go on.
//
// A question given up is "not known" (`TAnswer::known()` false): never an answer, so never
// taken as false, empty, gone or "/"; nothing is saved or cached from it, and the same
// question is asked again later (it is answered once its device answers).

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
#include "platform/fs/THungCalls.h"

namespace foliant {

// A call of the file system that has not returned this long after it began is hung (the
// listing's own limit, TFileSearch::Config::hungCallLimit).
inline constexpr std::chrono::milliseconds kHungCallLimit{2'750};
// Given-up questions left in their calls on one device (with the listing's calls hung there)
// before that device is no longer asked.
inline constexpr int kMaxAsksLeftBehind = static_cast<int>(THungCalls::kDefaultBound);

// When the call of the file system a worker is in began, for whoever judges it from another
// thread. Between calls (work of its own) a worker is never hung.
class TCallWatch {
public:
  using Clock = std::chrono::steady_clock;

  // `place`: where a give-up during the call is counted, if not at its question's place.
  void begins(std::optional<THungCalls::Place> place = std::nullopt) {
    {
      const std::lock_guard lock(m_placeMutex);
      m_place = std::move(place);
    }
    m_began.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
  }
  // A call that may hang somewhere else than where its question is counted (the stat that
  // follows a link waits on the link's target): given up during it, the question is counted
  // at `place`. False, with no call begun, when `place` holds its bound of hung calls.
  [[nodiscard]] bool beginsAt(const THungCalls::Place& place) {
    if (m_hung && !m_hung->admits(place)) return false;
    begins(place);
    return true;
  }
  void ends() noexcept { m_began.store(kNone, std::memory_order_relaxed); }
  // Where the call under way is counted when it hangs: nullopt for its question's place.
  [[nodiscard]] std::optional<THungCalls::Place> placeOfCall() const {
    const std::lock_guard lock(m_placeMutex);
    return m_place;
  }
  // The count `beginsAt` asks (none: every place admitted).
  void countsIn(std::shared_ptr<THungCalls> hung) { m_hung = std::move(hung); }
  // When the call under way has lasted `limit`; nullopt while no call is under way.
  [[nodiscard]] std::optional<Clock::time_point> hungAt(std::chrono::nanoseconds limit) const noexcept {
    const Clock::rep began = m_began.load(std::memory_order_relaxed);
    if (began == kNone) return std::nullopt;
    return Clock::time_point(Clock::duration(began)) + std::chrono::duration_cast<Clock::duration>(limit);
  }

private:
  static constexpr Clock::rep kNone = INT64_MIN;
  std::atomic<Clock::rep> m_began{kNone};
  mutable std::mutex m_placeMutex;
  std::optional<THungCalls::Place> m_place;
  std::shared_ptr<THungCalls> m_hung;
};

// The answer to a question of the file system, or "not known": it was given up, its call
// hung or its device holds its bound of hung calls. There is deliberately no way to read a
// default out of it: each caller says what it does while the answer is not known.
template <class Result>
class [[nodiscard]] TAnswer {
public:
  static TAnswer notKnown() { return TAnswer(); }
  explicit TAnswer(Result answer) : m_answer(std::move(answer)) {}

  [[nodiscard]] bool known() const noexcept { return m_answer.has_value(); }
  // Only when known().
  [[nodiscard]] const Result& operator*() const& { return *m_answer; }
  [[nodiscard]] Result&& operator*() && { return std::move(*m_answer); }
  [[nodiscard]] const Result* operator->() const { return &*m_answer; }
  // The answer as an optional, for the questions asked without a place.
  [[nodiscard]] std::optional<Result> takeOptional() && { return std::move(m_answer); }

private:
  TAnswer() = default;
  std::optional<Result> m_answer;
};

// Where a question about `path` is counted: the device of the mount holding it (links are
// not followed), read from the process's mount table, which never hangs; paths no mount
// holds share one place.
[[nodiscard]] THungCalls::Place askPlaceOf(const std::string& path);

// Where a call that follows the link `linkPath` (whose contents are `target`) may hang: the
// mount holding the target, resolved by its text against the link's folder (no call made).
// A target on the link's own device hangs only if it leads on through another link, and one
// that cannot be placed may lie anywhere: both are counted at a place of their own, never at
// the link's device, which answers.
[[nodiscard]] THungCalls::Place askPlaceOfLinkTarget(const std::string& linkPath, const std::string& target);

// In a question's worker, before a call that follows `path` (a stat): marks it on `watch`,
// counted where it may hang, at the link's target when `path` is a link (the reading of the
// link itself answers from the link's own device). False, with no call begun, when that
// place holds its bound of hung calls. `place`: where `path` itself lies when that is not
// its question's place (in a folder reached through a link).
[[nodiscard]] bool beginsFollowing(TCallWatch& watch, const std::string& path,
                                   const std::optional<THungCalls::Place>& place = std::nullopt);

// Runs `ask` on a worker and waits for its answer (what it throws is thrown here as a
// std::runtime_error of the same text: the exception itself stays on its thread); not known
// once a call it marks on its watch (the whole question until it marks one) has lasted
// `limit`, or at once, unasked, when `place` holds the bound of hung calls in `hung`. Where
// no thread can be started the question is answered on the calling thread. `givenUpAt`, if
// given, is set to where a question given up was counted.
template <class Result>
TAnswer<Result> askFileSystemAtWatched(const THungCalls::Place& place, std::function<Result(TCallWatch&)> ask,
                                       std::chrono::nanoseconds limit = kHungCallLimit,
                                       std::shared_ptr<THungCalls> hung = THungCalls::processWide(),
                                       THungCalls::Place* givenUpAt = nullptr) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Result> answer;
    std::optional<std::string> failure;  // what the question threw
    std::optional<THungCalls::Place> givenUpAt;  // where it was counted
    TCallWatch watch;
  };
  if (!hung->admits(place)) {
    if (givenUpAt != nullptr) *givenUpAt = place;
    return TAnswer<Result>::notKnown();
  }
  auto shared = std::make_shared<Shared>();
  shared->watch.countsIn(hung);
  shared->watch.begins();
  std::optional<std::thread> worker = tryStartThread([shared, ask, hung, place] {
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
    if (shared->givenUpAt) {
      hung->noteReturned(*shared->givenUpAt);  // its device answers again
      return;
    }
    shared->answer = std::move(answer);
    shared->failure = failure;
    shared->answered.notify_all();
  });
  if (!worker) return TAnswer<Result>(ask(shared->watch));
  worker->detach();
  std::unique_lock lock(shared->mutex);
  while (!shared->answer) {
    if (shared->failure) throw std::runtime_error(*shared->failure);
    const std::optional<TCallWatch::Clock::time_point> hungAt = shared->watch.hungAt(limit);
    if (hungAt && TCallWatch::Clock::now() >= *hungAt) {
      shared->givenUpAt = shared->watch.placeOfCall().value_or(place);
      hung->noteHung(*shared->givenUpAt);
      if (givenUpAt != nullptr) *givenUpAt = *shared->givenUpAt;
      return TAnswer<Result>::notKnown();
    }
    // Between calls the worker is not judged: look again a little later.
    shared->answered.wait_until(lock, hungAt ? *hungAt : TCallWatch::Clock::now() + limit / 8);
  }
  return TAnswer<Result>(std::move(*shared->answer));
}

// A question about `path` (a file or folder, raw bytes), judged as one call.
template <class Ask>
auto askFileSystemAbout(const std::string& path, Ask&& ask, std::chrono::nanoseconds limit = kHungCallLimit)
    -> TAnswer<decltype(ask())> {
  using Result = decltype(ask());
  return askFileSystemAtWatched<Result>(
      askPlaceOf(path),
      std::function<Result(TCallWatch&)>([ask = std::forward<Ask>(ask)](TCallWatch&) { return ask(); }), limit);
}

// A question whose call follows `path` where it is a link (a stat of it): counted at the
// link's target, so a local link into a share that stopped answering costs that share's
// questions, not the local disk's. Not known, unasked, when that place holds its bound.
template <class Ask>
auto askFileSystemFollowing(const std::string& path, Ask&& ask, std::chrono::nanoseconds limit = kHungCallLimit,
                            THungCalls::Place* givenUpAt = nullptr) -> TAnswer<decltype(ask())> {
  using Result = decltype(ask());
  const THungCalls::Place place = askPlaceOf(path);
  TAnswer<std::optional<Result>> answer = askFileSystemAtWatched<std::optional<Result>>(
      place,
      std::function<std::optional<Result>(TCallWatch&)>(
          [ask = std::forward<Ask>(ask), path](TCallWatch& watch) -> std::optional<Result> {
            if (!beginsFollowing(watch, path)) return std::nullopt;
            std::optional<Result> result(ask());
            watch.ends();
            return result;
          }),
      limit, THungCalls::processWide(), givenUpAt);
  if (!answer.known() || !answer->has_value()) return TAnswer<Result>::notKnown();
  return TAnswer<Result>(*std::move(*std::move(answer)));
}

// The same, marking its calls on the watch itself.
template <class Result>
TAnswer<Result> askFileSystemAboutWatched(const std::string& path, std::function<Result(TCallWatch&)> ask,
                                          std::chrono::nanoseconds limit = kHungCallLimit) {
  return askFileSystemAtWatched<Result>(askPlaceOf(path), std::move(ask), limit);
}

// Questions asked without saying what they are about: counted together in a place of their
// own, so a dead share they meet still stops only them. nullopt is "not known", never false
// or empty; prefer the forms above, which keep other devices apart.
template <class Result>
std::optional<Result> askFileSystemWatched(std::function<Result(TCallWatch&)> ask,
                                           std::chrono::nanoseconds limit = kHungCallLimit) {
  return askFileSystemAtWatched<Result>(THungCalls::Place{}, std::move(ask), limit).takeOptional();
}

template <class Ask>
auto askFileSystem(Ask&& ask, std::chrono::nanoseconds limit = kHungCallLimit)
    -> std::optional<decltype(ask())> {
  using Result = decltype(ask());
  return askFileSystemWatched<Result>(
      std::function<Result(TCallWatch&)>([ask = std::forward<Ask>(ask)](TCallWatch&) { return ask(); }), limit);
}

} // namespace foliant
