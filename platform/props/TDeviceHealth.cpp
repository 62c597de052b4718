#include "platform/props/TDeviceHealth.h"

#include <sys/syscall.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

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

std::string ownMountInfo() {
  std::ifstream in("/proc/self/mountinfo");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

} // namespace

bool TDeviceHealth::waitsInFileCall(const std::string& task) {
  std::ifstream statFile(task + "/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return false;
  const char state = stat[nameEnd + 2];
  if (state != 'S' && state != 'D') return false;
  std::ifstream syscallFile(task + "/syscall");
  long number = -1;
  if (!(syscallFile >> number)) return state == 'D';  // "running", or not readable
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
  static TDeviceHealth health;
  return health;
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

TDeviceHealth::Admission TDeviceHealth::admitLocked(std::uint64_t device) {
  const auto dead = m_dead.find(device);
  if (dead == m_dead.end()) return Admission::Go;
  if (dead->second.waiting > 0) return Admission::GiveUp;
  ++dead->second.waiting;
  return Admission::Probe;
}

TDeviceHealth::Admission TDeviceHealth::admit(std::uint64_t device) {
  if (!m_anyDead.load(std::memory_order_acquire)) return Admission::Go;
  std::lock_guard lock(m_lock);
  return admitLocked(device);
}

TDeviceHealth::Admission TDeviceHealth::admitPath(std::string_view path, std::uint64_t& device) {
  if (!m_anyDead.load(std::memory_order_acquire)) return Admission::Go;
  std::lock_guard lock(m_lock);
  // The deepest mount point of a device not answering that holds the path: a path there
  // is reached through that device.
  std::size_t longest = 0;
  std::uint64_t found = 0;
  for (const auto& [dead, record] : m_dead) {
    for (const std::string& point : record.mountPoints) {
      if (holds(point, path) && point.size() >= longest) {
        longest = point.size();
        found = dead;
      }
    }
  }
  if (found == 0) return Admission::Go;
  device = found;
  return admitLocked(found);
}

void TDeviceHealth::answered(std::uint64_t device) {
  if (!m_anyDead.load(std::memory_order_acquire)) return;
  std::lock_guard lock(m_lock);
  m_dead.erase(device);
  m_anyDead = !m_dead.empty();
}

void TDeviceHealth::markLocked(std::uint64_t device, bool probe) {
  const auto inserted = m_dead.try_emplace(device);
  const auto dead = inserted.first;  // named apart: clang 14 lets no lambda take a structured binding
  const bool added = inserted.second;
  if (added) {
    forEachMount(ownMountInfo(), [&](std::uint64_t mounted, const std::string& point) {
      if (mounted == device) dead->second.mountPoints.push_back(point);
    });
  }
  if (!probe || added) ++dead->second.waiting;
  m_anyDead = true;
}

void TDeviceHealth::passedDeadline(std::uint64_t device, bool probe) {
  std::lock_guard lock(m_lock);
  markLocked(device, probe);
}

bool TDeviceHealth::passedDeadlineAt(std::string_view path, std::uint64_t& device) {
  device = deviceOfMount(ownMountInfo(), path);
  if (device == 0) return false;
  passedDeadline(device, false);
  return true;
}

void TDeviceHealth::returnedLate(std::uint64_t device) {
  std::lock_guard lock(m_lock);
  const auto dead = m_dead.find(device);
  if (dead != m_dead.end() && dead->second.waiting > 0) --dead->second.waiting;
}

bool TDeviceHealth::answering(std::uint64_t device) const {
  std::lock_guard lock(m_lock);
  return !m_dead.contains(device);
}

unsigned TDeviceHealth::waiting(std::uint64_t device) const {
  std::lock_guard lock(m_lock);
  const auto dead = m_dead.find(device);
  return dead == m_dead.end() ? 0 : dead->second.waiting;
}

} // namespace foliant
