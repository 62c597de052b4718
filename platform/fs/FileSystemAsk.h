#pragma once
// Asking the file system from a thread that must not wait on it (the window's): the question
// runs on a worker, and the asker gives it up once a call of the file system has not
// returned `kHungCallLimit` after it began, as the listing does with a hung share. The
// worker is then left behind in its call, counted in `THungCalls` (the listing's count) at
// the device the question is about: a device that holds its bound of hung calls is not
// asked again until one of them returns, while questions about other devices go on.
//
// A question about a path is counted where its calls reach: the links on the path's way are
// followed, each lookup a call judged on its own, so that a local link into a share that
// stopped answering costs that share's questions, not the local disk's.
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
    return m_place ? m_place : m_questionPlace;
  }
  // The question's place, once the links on its path's way led elsewhere than its name says:
  // where the calls begun without a place of their own are counted from now on.
  void questionReached(THungCalls::Place place) {
    const std::lock_guard lock(m_placeMutex);
    m_questionPlace = std::move(place);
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
  std::optional<THungCalls::Place> m_questionPlace;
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

private:
  TAnswer() = default;
  std::optional<Result> m_answer;
};

// Where a question about `path` is counted by its name: the device of the mount holding it
// (links are not followed), read from the process's mount table, which never hangs; paths no
// mount holds share one place. What the question's calls reach is found on its worker
// (`beginsReaching`).
[[nodiscard]] THungCalls::Place askPlaceOf(const std::string& path);

// Whether a call about a path follows a link that is the path's last name (a stat, an
// opening) or takes the link itself (an lstat, a readlink, a listing of the folder holding it).
enum class TLastLink { Kept, Followed };

// One call, made on the caller's own watch where `path`'s name lies: true when the path meets
// no link on its way (nor at its end where `last` follows it), so that its calls wait where its
// name lies; false when it meets one or the kernel cannot tell (`beginsReaching` follows it).
[[nodiscard]] bool meetsNoLink(const std::string& path, TLastLink last);

// A path as the kernel's calls reach it.
struct TPathReached {
  std::string path;  // absolute, with no link on its way (nor at its end where followed)
  THungCalls::Place place;  // where a call about it waits: the mount holding `path`
};

// In a question's worker, before a call about `path`: follows the links on its way as the
// kernel does (a relative link from the folder holding it, a chain of them, ".." from where a
// link led), and marks the call about the path at the place reached. Each link looked up is
// a call of its own on `watch`, counted where it may hang (the mount holding the name looked
// up), so a link into a share that stopped answering is given up at that share's device. A
// path without links costs one call that answers from where its name lies. Past the kernel's
// 40 links (a loop) the path is not followed on: the call about it answers the error itself.
// nullopt, with no call under way, when a place on the way holds its bound of hung calls.
// `from`: a folder already reached (`TPathReached::path`) that `path`, relative then, lies in.
[[nodiscard]] std::optional<TPathReached> beginsReaching(TCallWatch& watch, const std::string& path, TLastLink last,
                                                         const std::string& from = {});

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

// A question about `path` whose calls `ask` marks on its watch: counted where the path's way
// leads (`beginsReaching`); the question's calls begun without a place of their own are
// counted there. Not known, unasked, when a place on the way holds its bound. `givenUpAt`, if
// given, is set to where a question given up was counted.
template <class Result>
TAnswer<Result> askFileSystemReaching(const std::string& path, TLastLink last,
                                      std::function<Result(TCallWatch&)> ask,
                                      std::chrono::nanoseconds limit = kHungCallLimit,
                                      THungCalls::Place* givenUpAt = nullptr) {
  TAnswer<std::optional<Result>> answer = askFileSystemAtWatched<std::optional<Result>>(
      askPlaceOf(path),
      std::function<std::optional<Result>(TCallWatch&)>(
          [ask = std::move(ask), path, last](TCallWatch& watch) -> std::optional<Result> {
            const std::optional<TPathReached> reached = beginsReaching(watch, path, last);
            if (!reached) return std::nullopt;
            watch.questionReached(reached->place);
            return std::optional<Result>(ask(watch));
          }),
      limit, THungCalls::processWide(), givenUpAt);
  if (!answer.known() || !answer->has_value()) return TAnswer<Result>::notKnown();
  return TAnswer<Result>(*std::move(*std::move(answer)));
}

// A question about `path` (a file or folder, raw bytes) whose calls take a link at its end
// as it is, judged as one call.
template <class Ask>
auto askFileSystemAbout(const std::string& path, Ask&& ask, std::chrono::nanoseconds limit = kHungCallLimit)
    -> TAnswer<decltype(ask())> {
  using Result = decltype(ask());
  return askFileSystemReaching<Result>(
      path, TLastLink::Kept,
      std::function<Result(TCallWatch&)>([ask = std::forward<Ask>(ask)](TCallWatch&) { return ask(); }), limit);
}

// A question whose call follows `path` where it is a link (a stat of it), judged as one call
// at the link's target.
template <class Ask>
auto askFileSystemFollowing(const std::string& path, Ask&& ask, std::chrono::nanoseconds limit = kHungCallLimit,
                            THungCalls::Place* givenUpAt = nullptr) -> TAnswer<decltype(ask())> {
  using Result = decltype(ask());
  return askFileSystemReaching<Result>(
      path, TLastLink::Followed,
      std::function<Result(TCallWatch&)>([ask = std::forward<Ask>(ask)](TCallWatch&) { return ask(); }), limit,
      givenUpAt);
}

// The same as askFileSystemAbout, marking its calls on the watch itself.
template <class Result>
TAnswer<Result> askFileSystemAboutWatched(const std::string& path, std::function<Result(TCallWatch&)> ask,
                                          std::chrono::nanoseconds limit = kHungCallLimit) {
  return askFileSystemReaching<Result>(path, TLastLink::Kept, std::move(ask), limit);
}

} // namespace foliant
