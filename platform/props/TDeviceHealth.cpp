/*
 * Keeps one record per device, under one lock: whether its calls answer, how many late calls still
 * wait on it, whether a probe is out, and how many files were left out. A caller admits each call,
 * then reports it as answered or passedDeadline, and a late call later reports returnedLate. A
 * Probe admission must be ended with probeEnded, since until then the device's other callers wait
 * and then give up. An atomic count of marked devices lets admission skip the lock when none is
 * marked.
 */
#include "platform/props/TDeviceHealth.h"

#include <sys/syscall.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <sstream>

#include "platform/os/MountInfo.h"
#include "platform/os/OutsideFile.h"

namespace foliant {
namespace {

// A mount's device as TPropertyFile::device gives it: major << 32 | minor.
std::uint64_t deviceOf(const TMount& mount) {
  // Example: major 8, minor 1 gives 0x0000000800000001; takeLeftOut turns a device with no mount
  // back into "8:1".
  return (std::uint64_t{major(mount.device)} << 32) | minor(mount.device);
}

// The text of a file of /proc; empty when it cannot be read.
std::string procText(const std::string& path) {
  // Far more than a task's stat holds.
  constexpr std::uint64_t kMostBytes = 64u << 20;
  // A failed read gives empty text, which the callers treat as nothing to parse.
  try {
    return readOutsideFile(path, kMostBytes);
  } catch (const OutsideFileError&) {
    return {};
  }
}

} // namespace

bool TDeviceHealth::waitsInFileCall(const std::string& task) {
  const std::string stat = procText(task + "/stat");
  // The name in parentheses may itself hold ')' and spaces, so the last ')' ends it and the state
  // is two bytes further on: in "12 (a) b) S 1" it is 'S'.
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return false;
  const char state = stat[nameEnd + 2];
  if (state != 'S' && state != 'D') return false;
  std::istringstream syscallText(procText(task + "/syscall"));
  long number = -1;
  // The file starts with the call's number, or with a word when the task runs; without a number,
  // only an uninterruptible sleep counts.
  if (!(syscallText >> number)) return state == 'D';  // "running", or not readable
  const long waits[] = {
      SYS_futex, SYS_ppoll, SYS_pselect6, SYS_clock_nanosleep, SYS_wait4, SYS_waitid, SYS_epoll_pwait,
#ifdef SYS_poll
      SYS_poll, SYS_select, SYS_nanosleep, SYS_epoll_wait,
#endif
  };
  for (const long wait : waits) {
    if (number == wait) return false;
  }
  return true;
}

TDeviceHealth& TDeviceHealth::session() {
  // Never destroyed: a thread left behind in a hung call may come back after the static
  // destructors ran.
  static TDeviceHealth* const health = new TDeviceHealth;
  return *health;
}

std::uint64_t TDeviceHealth::deviceOfMount(std::string_view mountInfo, std::string_view path) {
  const std::vector<TMount> mounts = parseMountInfo(mountInfo);
  const TMount* mount = mountHolding(mounts, path);
  return mount == nullptr ? 0 : deviceOf(*mount);
}

TDeviceHealth::Admission TDeviceHealth::admitLocked(std::unique_lock<std::mutex>& lock, std::uint64_t device,
                                                    Clock::time_point until, Clock::time_point* probeUntil) {
  // Each pass rereads the record, because the wait below may end on a verdict, on an answer, or
  // spuriously.
  for (;;) {
    const auto found = m_devices.find(device);
    if (found == m_devices.end() || found->second.answering) return Admission::Go;
    Record& record = found->second;
    const auto now = Clock::now();
    if (record.probing) {
      // A probe that is late says the device does not answer; one still in its time may.
      const auto wait = std::min(record.probeUntil, until);
      if (now >= wait) {
        ++record.leftOut;
        return Admission::GiveUp;
      }
      m_verdict.wait_until(lock, wait);
      continue;  // the verdict, or a call that answered, may have come
    }
    // No probe goes while a late call still waits on the device, while probing is barred since the
    // last failure, or once this call is already due; each refusal counts one left-out file.
    if (record.waiting > 0 || !record.mayProbe || now >= until) {
      ++record.leftOut;
      return Admission::GiveUp;
    }
    record.probing = true;
    record.mayProbe = false;
    // The probe gets half of this call's remaining time: with 4 s left it is due in 2 s, and the
    // other callers wait at most that long.
    record.probeUntil = now + (until - now) / 2;
    if (probeUntil != nullptr) *probeUntil = record.probeUntil;
    return Admission::Probe;
  }
}

TDeviceHealth::Admission TDeviceHealth::admit(std::uint64_t device, Clock::time_point until,
                                              Clock::time_point* probeUntil) {
  // With no device marked, admission takes no lock.
  if (m_notAnswering.load(std::memory_order_acquire) == 0) return Admission::Go;
  std::unique_lock lock(m_lock);
  return admitLocked(lock, device, until, probeUntil);
}

TDeviceHealth::Admission TDeviceHealth::admitPath(std::string_view path, std::uint64_t& device,
                                                  Clock::time_point until, Clock::time_point* probeUntil) {
  if (m_notAnswering.load(std::memory_order_acquire) == 0) return Admission::Go;
  std::unique_lock lock(m_lock);
  // The deepest mount point of a device not answering that holds the path: a path there
  // is reached through that device.
  std::size_t longest = 0;
  std::uint64_t found = 0;
  for (const auto& [mounted, record] : m_devices) {
    if (record.answering) continue;
    for (const std::string& point : record.mountPoints) {
      if (mountPointHolds(point, path) && point.size() >= longest) {
        longest = point.size();
        found = mounted;
      }
    }
  }
  if (found == 0) return Admission::Go;
  device = found;
  return admitLocked(lock, found, until, probeUntil);
}

void TDeviceHealth::answered(std::uint64_t device) {
  std::lock_guard lock(m_lock);
  // Makes a record if none exists, and stamps the answer time that passedDeadline compares
  // against.
  Record& record = m_devices[device];
  record.lastAnswer = Clock::now();
  if (record.answering) return;
  record.answering = true;
  --m_notAnswering;
  m_verdict.notify_all();
}

void TDeviceHealth::markLocked(std::uint64_t device, Record& record) {
  if (!record.answering) return;
  record.answering = false;
  record.mayProbe = false;
  // Mount points are read once, when the device is first marked, and kept; a device mounted in
  // several places gets each of them.
  if (record.mountPoints.empty()) {
    for (const TMount& mount : parseMountInfo(ownMountInfo())) {
      if (deviceOf(mount) == device) record.mountPoints.push_back(mount.mountPoint);
    }
  }
  ++m_notAnswering;
}

void TDeviceHealth::passedDeadline(std::uint64_t device, Clock::time_point began) {
  std::lock_guard lock(m_lock);
  Record& record = m_devices[device];
  ++record.waiting;
  ++record.leftOut;
  // Another call answered meanwhile: this file is slow, the device is not.
  if (record.lastAnswer < began) markLocked(device, record);
}

bool TDeviceHealth::passedDeadlineAt(std::string_view path, Clock::time_point began, std::uint64_t& device) {
  device = deviceOfMount(ownMountInfo(), path);
  if (device == 0) return false;
  passedDeadline(device, began);
  return true;
}

void TDeviceHealth::returnedLate(std::uint64_t device) {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find(device);
  // Counts down only while above zero, so an extra call cannot wrap the count.
  if (found != m_devices.end() && found->second.waiting > 0) --found->second.waiting;
}

void TDeviceHealth::probeEnded(std::uint64_t device, Verdict verdict) {
  std::lock_guard lock(m_lock);
  Record& record = m_devices[device];
  record.probing = false;
  // Failed leaves mayProbe false, as the admission set it, so the device waits for tryAgain; every
  // verdict wakes the waiters, who then go, or give up when no probe is allowed.
  if (verdict == Verdict::Answered) {
    record.lastAnswer = Clock::now();
    if (!record.answering) {
      record.answering = true;
      --m_notAnswering;
    }
  } else if (verdict == Verdict::None) {
    record.mayProbe = true;  // the next call tries
  }
  m_verdict.notify_all();
}

void TDeviceHealth::tryAgain() {
  if (m_notAnswering.load(std::memory_order_acquire) == 0) return;
  std::lock_guard lock(m_lock);
  for (auto& [device, record] : m_devices) record.mayProbe = !record.answering;
}

std::vector<std::pair<std::string, unsigned>> TDeviceHealth::takeLeftOut() {
  std::vector<std::pair<std::uint64_t, unsigned>> counts;
  {
    std::lock_guard lock(m_lock);
    for (auto& [device, record] : m_devices) {
      // The counts are taken and reset under the lock, and the mount table is read only after the
      // lock is released.
      if (record.leftOut > 0) counts.emplace_back(device, std::exchange(record.leftOut, 0));
    }
  }
  std::vector<std::pair<std::string, unsigned>> leftOut;
  if (counts.empty()) return leftOut;
  const std::vector<TMount> mounts = parseMountInfo(ownMountInfo());
  for (const auto& [device, count] : counts) {
    std::string where;
    for (const TMount& mount : mounts) {
      if (deviceOf(mount) == device) where = mount.mountPoint;  // the last mount of it is the one seen
    }
    if (where.empty()) where = std::to_string(device >> 32) + ":" + std::to_string(device & 0xffffffffu);
    leftOut.emplace_back(std::move(where), count);
  }
  return leftOut;
}

bool TDeviceHealth::answering(std::uint64_t device) const {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find(device);
  // A device never asked about counts as answering.
  return found == m_devices.end() || found->second.answering;
}

unsigned TDeviceHealth::waiting(std::uint64_t device) const {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find(device);
  return found == m_devices.end() ? 0 : found->second.waiting;
}

} // namespace foliant
