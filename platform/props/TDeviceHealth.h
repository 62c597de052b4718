#pragma once
// Which devices (st_dev) have stopped answering. A call on a device that passes its deadline
// (a helper's read, a stat stuck in the kernel) marks the device so; a call on it that
// returns in time clears the mark. While the mark stands, the device's other files are
// given up at once instead of each costing its own deadline, and one call at a time (the
// probe) still goes to it, so that a share that comes back is noticed. A call that passed
// its deadline counts as waiting on its device until it returns (a killed helper: until it
// is reaped); the probe goes only when nothing waits.
//
// A file's device is known from its stat; for the stat itself the device is that of the
// mount holding the path, from /proc/self/mountinfo (read when a device is marked, never
// the device itself).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foliant {

class TDeviceHealth {
public:
  enum class Admission {
    Go,      // the device answers
    Probe,   // it does not, and nothing waits on it: this call may try; it must be ended
    GiveUp,  // it does not, and another call waits on it already
  };

  // The health of the devices of this process, shared by its readers.
  static TDeviceHealth& session();

  // A call about to be made on `device`.
  [[nodiscard]] Admission admit(std::uint64_t device);
  // The same for a call on `path` before its device is known; `device` is set when the path
  // lies on a device that does not answer.
  [[nodiscard]] Admission admitPath(std::string_view path, std::uint64_t& device);
  // A call on `device` returned in time: the device answers again.
  void answered(std::uint64_t device);
  // A call on `device` passed its deadline: the device does not answer, and the call waits
  // on it until `returnedLate`. `probe`: the call was admitted as the probe (it waits already).
  void passedDeadline(std::uint64_t device, bool probe);
  // The same for a call on `path` whose device is not known: the device of the mount holding
  // it; false (nothing marked) when no mount holds it.
  bool passedDeadlineAt(std::string_view path, std::uint64_t& device);
  // A waiting call (a probe, or one past its deadline) ended without an answer in time: it
  // no longer waits on the device.
  void returnedLate(std::uint64_t device);

  [[nodiscard]] bool answering(std::uint64_t device) const;
  // Calls waiting on `device` while it does not answer.
  [[nodiscard]] unsigned waiting(std::uint64_t device) const;

  // Whether the thread or process `task` (its /proc folder: "/proc/self/task/TID", "/proc/PID")
  // sleeps in a system call other than a wait for a lock, a poll or a sleep: a file-system
  // call that has not returned. One that runs (a parse that loops) is not the device's fault.
  [[nodiscard]] static bool waitsInFileCall(const std::string& task);

  // The device (as TPropertyFile::device: major << 32 | minor) of the mount holding `path`
  // in the mount table `mountInfo` (the text of /proc/self/mountinfo); 0 when none holds it.
  [[nodiscard]] static std::uint64_t deviceOfMount(std::string_view mountInfo, std::string_view path);

private:
  struct Dead {
    unsigned waiting = 0;
    std::vector<std::string> mountPoints;  // where the device is mounted
  };
  void markLocked(std::uint64_t device, bool probe);
  [[nodiscard]] Admission admitLocked(std::uint64_t device);

  mutable std::mutex m_lock;
  std::unordered_map<std::uint64_t, Dead> m_dead;
  // Without a device marked, every call goes at the cost of this load.
  std::atomic<bool> m_anyDead{false};
};

} // namespace foliant
