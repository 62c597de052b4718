#include "platform/props/TDeviceHealth.h"

#include <sys/syscall.h>

#include <cstdlib>
#include <sstream>

#include "platform/os/OutsideFile.h"

namespace foliant {
namespace {

// A mount point as mountinfo writes it: space, tab, newline and backslash as octal escapes.
std::string unescaped(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits(field.substr(i + 1, 3));
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out.push_back(static_cast<char>(std::strtol(digits.c_str(), nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

// `path` is `root` or lies below it.
bool holds(std::string_view root, std::string_view path) {
  if (root == "/") return !path.empty() && path.front() == '/';
  return path.substr(0, root.size()) == root && (path.size() == root.size() || path[root.size()] == '/');
}

// Calls every `(device, mount point)` of `mountInfo` in its order (later mounts over earlier).
template <class Visit>
void forEachMount(std::string_view mountInfo, Visit&& visit) {
  std::size_t at = 0;
  while (at < mountInfo.size()) {
    std::size_t end = mountInfo.find('\n', at);
    if (end == std::string_view::npos) end = mountInfo.size();
    std::istringstream line{std::string(mountInfo.substr(at, end - at))};
    at = end + 1;
    std::string id, parent, numbers, root, point;
    if (!(line >> id >> parent >> numbers >> root >> point)) continue;
    const std::size_t colon = numbers.find(':');
    if (colon == std::string::npos) continue;
    const std::uint64_t major = std::strtoull(numbers.c_str(), nullptr, 10);
    const std::uint64_t minor = std::strtoull(numbers.c_str() + colon + 1, nullptr, 10);
    visit((major << 32) | minor, unescaped(point));
  }
}

// The text of a file of /proc; empty when it cannot be read.
std::string procText(const std::string& path) {
  // Far more than a task's stat or the mount table of any system holds.
  constexpr std::uint64_t kMostBytes = 64u << 20;
  try {
    return readOutsideFile(path, kMostBytes);
  } catch (const OutsideFileError&) {
    return {};
  }
}

} // namespace

bool TDeviceHealth::waitsInFileCall(const std::string& task) {
  const std::string stat = procText(task + "/stat");
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return false;
  const char state = stat[nameEnd + 2];
  if (state != 'S' && state != 'D') return false;
  std::istringstream syscallText(procText(task + "/syscall"));
  long number = -1;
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
  std::uint64_t device = 0;
  std::size_t longest = 0;
  forEachMount(mountInfo, [&](std::uint64_t mounted, const std::string& point) {
    if (holds(point, path) && point.size() >= longest) {
      longest = point.size();
      device = mounted;
    }
  });
  return device;
}

TDeviceHealth::Admission TDeviceHealth::admitLocked(std::unique_lock<std::mutex>& lock, std::uint64_t device,
                                                    Clock::time_point until, Clock::time_point* probeUntil) {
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
    if (record.waiting > 0 || !record.mayProbe || now >= until) {
      ++record.leftOut;
      return Admission::GiveUp;
    }
    record.probing = true;
    record.mayProbe = false;
    record.probeUntil = now + (until - now) / 2;
    if (probeUntil != nullptr) *probeUntil = record.probeUntil;
    return Admission::Probe;
  }
}

TDeviceHealth::Admission TDeviceHealth::admit(std::uint64_t device, Clock::time_point until,
                                              Clock::time_point* probeUntil) {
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
      if (holds(point, path) && point.size() >= longest) {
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
  if (record.mountPoints.empty()) {
    forEachMount(procText("/proc/self/mountinfo"), [&](std::uint64_t mounted, const std::string& point) {
      if (mounted == device) record.mountPoints.push_back(point);
    });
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
  device = deviceOfMount(procText("/proc/self/mountinfo"), path);
  if (device == 0) return false;
  passedDeadline(device, began);
  return true;
}

void TDeviceHealth::returnedLate(std::uint64_t device) {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find(device);
  if (found != m_devices.end() && found->second.waiting > 0) --found->second.waiting;
}

void TDeviceHealth::probeEnded(std::uint64_t device, Verdict verdict) {
  std::lock_guard lock(m_lock);
  Record& record = m_devices[device];
  record.probing = false;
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
      if (record.leftOut > 0) counts.emplace_back(device, std::exchange(record.leftOut, 0));
    }
  }
  std::vector<std::pair<std::string, unsigned>> leftOut;
  if (counts.empty()) return leftOut;
  const std::string mountInfo = procText("/proc/self/mountinfo");
  for (const auto& [device, count] : counts) {
    std::string where;
    forEachMount(mountInfo, [&](std::uint64_t mounted, const std::string& point) {
      if (mounted == device) where = point;  // the last mount of it is the one seen
    });
    if (where.empty()) where = std::to_string(device >> 32) + ":" + std::to_string(device & 0xffffffffu);
    leftOut.emplace_back(std::move(where), count);
  }
  return leftOut;
}

bool TDeviceHealth::answering(std::uint64_t device) const {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find(device);
  return found == m_devices.end() || found->second.answering;
}

unsigned TDeviceHealth::waiting(std::uint64_t device) const {
  std::lock_guard lock(m_lock);
  const auto found = m_devices.find(device);
  return found == m_devices.end() ? 0 : found->second.waiting;
}

} // namespace foliant
