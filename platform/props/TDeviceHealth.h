#pragma once
// Which devices (st_dev) have stopped answering. A call on a device that passes its deadline
// inside the file system (a helper's read, a stat stuck in the kernel) while no other call on
// the device has answered since it began marks the device so: its calls stopped answering. A
// call that passes its deadline while others answer is a slow or stuck file, and costs that
// file only. A call on it that returns in time clears the mark.
//
// While the mark stands the device's files are given up at once instead of each costing its
// own deadline. It is tried again when a new listing begins (tryAgain): then one call (the
// probe) goes, due within half its own time, and the device's other files wait for its
// verdict, at most that long: a share that came back gives every value, a dead one costs the
// listing half a deadline once, never a chain of probes.
//
// Calls past their deadline count as waiting on their device until they return (a killed
// helper: until it is reaped, a stuck thread: until it comes back); the count is exact, and
// no probe goes while one waits.
//
// A file's device is known from its stat; for the stat itself the device is that of the
// mount holding the path, from /proc/self/mountinfo (read when a device is marked, never
// the device itself).

#include <chrono>
#include <condition_variable>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace foliant {

class TDeviceHealth {
public:
  using Clock = std::chrono::steady_clock;
  enum class Admission {
    Go,      // the device answers
    Probe,   // it does not, and may be tried: this call does, within the probe's time, and
             // must end the probe (probeEnded)
    GiveUp,  // it does not
  };
  enum class Verdict {
    Answered,  // the probe answered in time: the device answers
    Failed,    // it did not: the device stays given up until the next listing
    None,      // it ended without a word on the device (stopped, read elsewhere, a stat)
  };

  // The health of the devices of this process, shared by its readers. It outlives every
  // thread (a reader's thread left behind in a hung call may come back after main returned).
  static TDeviceHealth& session();

  // A call about to be made on `device`, due by `until`. While a probe of the device is out,
  // waits for its verdict (at most to the probe's or this call's time). A Probe's own time
  // ends at `probeUntil`.
  [[nodiscard]] Admission admit(std::uint64_t device, Clock::time_point until, Clock::time_point* probeUntil = nullptr);
  // The same for a call on `path` before its device is known; `device` is set when the path
  // lies on a device that does not answer.
  [[nodiscard]] Admission admitPath(std::string_view path, std::uint64_t& device, Clock::time_point until,
                                    Clock::time_point* probeUntil = nullptr);
  // A call on `device` returned in time: the device answers.
  void answered(std::uint64_t device);
  // A call on `device` begun at `began` passed its deadline: it waits on the device until
  // `returnedLate`. The device does not answer unless another call answered since `began`.
  void passedDeadline(std::uint64_t device, Clock::time_point began);
  // The same for a call on `path` whose device is not known: the device of the mount holding
  // it; false (nothing marked) when no mount holds it.
  bool passedDeadlineAt(std::string_view path, Clock::time_point began, std::uint64_t& device);
  // A call past its deadline returned: it no longer waits on the device.
  void returnedLate(std::uint64_t device);
  // The probe admitted on `device` ended.
  void probeEnded(std::uint64_t device, Verdict verdict);
  // A new listing: each device that does not answer may be probed once more.
  void tryAgain();

  // The files whose values were left out because their device did not answer in time (given
  // up, or past their deadline), per device since the last call: where it is mounted, and
  // how many.
  [[nodiscard]] std::vector<std::pair<std::string, unsigned>> takeLeftOut();

  [[nodiscard]] bool answering(std::uint64_t device) const;
  // Calls past their deadline that have not returned.
  [[nodiscard]] unsigned waiting(std::uint64_t device) const;

  // Whether the thread or process `task` (its /proc folder: "/proc/self/task/TID", "/proc/PID")
  // sleeps in a system call other than a wait for a lock, a poll or a sleep: a file-system
  // call that has not returned. One that runs (a parse that loops) is not the device's fault.
  [[nodiscard]] static bool waitsInFileCall(const std::string& task);

  // The device (as TPropertyFile::device: major << 32 | minor) of the mount holding `path`
  // in the mount table `mountInfo` (the text of /proc/self/mountinfo); 0 when none holds it.
  [[nodiscard]] static std::uint64_t deviceOfMount(std::string_view mountInfo, std::string_view path);

private:
  struct Record {
    bool answering = true;
    unsigned waiting = 0;
    bool probing = false;
    bool mayProbe = false;  // a listing began since the last probe failed
    unsigned leftOut = 0;  // files given up since the last takeLeftOut
    Clock::time_point probeUntil{};
    Clock::time_point lastAnswer{};
    std::vector<std::string> mountPoints;  // where the device is mounted (once it did not answer)
  };
  [[nodiscard]] Admission admitLocked(std::unique_lock<std::mutex>& lock, std::uint64_t device,
                                      Clock::time_point until, Clock::time_point* probeUntil);
  // `record` does not answer from now on; m_lock held.
  void markLocked(std::uint64_t device, Record& record);

  mutable std::mutex m_lock;
  std::condition_variable m_verdict;
  std::unordered_map<std::uint64_t, Record> m_devices;  // every device asked about: a few
  // Without a device marked, admission costs this load.
  std::atomic<unsigned> m_notAnswering{0};
};

} // namespace foliant
