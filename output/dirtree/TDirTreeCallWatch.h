#pragma once
// The scan's calls of the file system, judged from another thread. A call that has not
// returned within its limit is given up there: the thread in it is left behind, and once
// back it touches nothing of the scan again (ends() throws LeftBehind on it), closes what
// the give-up left to it and leaves; the scan goes on from where it was on another thread.
// Given-up calls count in THungCalls until they return, so a dead share holds a bounded
// number of threads and descriptors whatever is scanned on it.

#include "platform/fs/IFolderReader.h"
#include "platform/fs/THungCalls.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace foliant {

class TDirTreeCallWatch {
public:
  using Clock = std::chrono::steady_clock;
  // Thrown on the thread whose call was given up, as soon as that call returns.
  struct LeftBehind {};

  explicit TDirTreeCallWatch(std::shared_ptr<THungCalls> hungCalls) : m_hungCalls(std::move(hungCalls)) {}

  // --- The scanning thread.
  // False when `place` holds its bound of hung calls: the call is not made.
  [[nodiscard]] bool admits(const THungCalls::Place& place) const { return m_hungCalls->admits(place); }
  // Returns the call's token for ends().
  [[nodiscard]] Clock::rep begins(const THungCalls::Place& place);
  // Throws LeftBehind when the call was given up meanwhile.
  void ends(Clock::rep token);

  // --- The watching thread.
  // When the call under way will have lasted `limit`; nullopt between calls.
  [[nodiscard]] std::optional<Clock::time_point> hungAt(std::chrono::nanoseconds limit) const;
  // Gives the call under way up once it has lasted `limit`. `release` runs only then, while
  // the scan stands still: it hands over what the call still uses, which the thread left
  // behind closes when the call returns. True when the call was given up.
  bool giveUpIfHung(std::chrono::nanoseconds limit, const std::function<std::unique_ptr<TOpenFolder>()>& release);

private:
  static constexpr Clock::rep kIdle = 0;
  struct GivenUp {
    THungCalls::Place place;
    std::unique_ptr<TOpenFolder> inUse;
  };

  std::shared_ptr<THungCalls> m_hungCalls;
  // When the call under way began (each call a value of its own), or kIdle.
  std::atomic<Clock::rep> m_began{kIdle};
  Clock::rep m_lastBegan = kIdle; // the scanning thread's
  THungCalls::Place m_place; // the call under way's: written before m_began, read after it
  std::mutex m_mutex;
  std::map<Clock::rep, GivenUp> m_givenUp; // by when the call began
};

} // namespace foliant
