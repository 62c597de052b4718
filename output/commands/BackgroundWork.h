#pragma once
// Work that an output hands to its host to run away from the window's thread (a long sort
// before the first page), and what the two sides share while it runs: how far the work is,
// and the user's wish to stop it. The work reports its steps; once a stop is asked for, its
// next step throws WorkCancelled, which ends the work where it stands.

#include <atomic>
#include <functional>
#include <stdexcept>
#include <utility>

namespace foliant {

class WorkCancelled : public std::runtime_error {
public:
  WorkCancelled() : std::runtime_error("The work was cancelled") {}
};

class TBackgroundWork {
public:
  // Told of every start and step on the work's own thread, for work run where it was
  // asked for (the host's progress is then moved directly).
  struct Watchers {
    std::function<void(int maximum)> started;
    std::function<void(int position)> stepped;
  };

  TBackgroundWork() = default;
  explicit TBackgroundWork(Watchers watchers) : m_watchers(std::move(watchers)) {}

  // The work: a stretch of positions 0..maximum begins, or the work came to `position`.
  // Both throw WorkCancelled once a stop was asked for.
  void start(int maximum);
  void step(int position);

  // The window: asks the work to stop at its next step, and reads how far it is.
  void requestStop() { m_stop = true; }
  [[nodiscard]] bool stopRequested() const { return m_stop; }
  [[nodiscard]] const std::atomic<bool>& stopFlag() const { return m_stop; }
  [[nodiscard]] int maximum() const { return m_maximum; }
  [[nodiscard]] int position() const { return m_position; }
  // Counts the stretches begun, so that the window notices a new one of the same length.
  [[nodiscard]] int stretch() const { return m_stretch; }

private:
  void throwIfStopped() const;

  Watchers m_watchers;
  std::atomic<int> m_maximum{0};
  std::atomic<int> m_position{0};
  std::atomic<int> m_stretch{0};
  std::atomic<bool> m_stop{false};
};

// Runs `work` on the calling thread with `state`: true when it ended, false when it stopped
// on WorkCancelled. Other failures are passed on.
bool RunWork(const std::function<void(TBackgroundWork&)>& work, TBackgroundWork& state);

} // namespace foliant
