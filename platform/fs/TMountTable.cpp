#include "platform/fs/TMountTable.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>

#include "platform/base/TimeNs.h"
#include "platform/os/OutsideFile.h"

namespace foliant {
namespace {

// mountinfo escapes blank, tab, newline and backslash as three octal digits.
std::string unescapeOctal(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::all_of(field.begin() + static_cast<long>(i) + 1, field.begin() + static_cast<long>(i) + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::vector<std::string_view> splitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end);
  }
  return fields;
}

// Thousands of mounts (containers, snaps) still come to well under this.
constexpr std::uint64_t kMaxMountTableBytes = 64u << 20;

bool isPseudoFileSystem(std::string_view type) {
  static constexpr std::array<std::string_view, 24> kPseudo = {
      "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs",
      "pstore", "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf",
      "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "squashfs", "overlay", "ramfs"};
  return std::find(kPseudo.begin(), kPseudo.end(), type) != kPseudo.end();
}

// "major:minor" as st_dev gives it; 0 when malformed.
std::uint64_t deviceNumber(std::string_view field) {
  const std::size_t colon = field.find(':');
  if (colon == std::string_view::npos) return 0;
  char* end = nullptr;
  const std::string majorText(field.substr(0, colon)), minorText(field.substr(colon + 1));
  const unsigned long majorValue = std::strtoul(majorText.c_str(), &end, 10);
  if (end == majorText.c_str() || *end != '\0') return 0;
  const unsigned long minorValue = std::strtoul(minorText.c_str(), &end, 10);
  if (end == minorText.c_str() || *end != '\0') return 0;
  return makedev(majorValue, minorValue);
}

// `point` holds `path`: the same path, or a folder above it.
bool holds(std::string_view point, std::string_view path) {
  if (path.substr(0, point.size()) != point) return false;
  return path.size() == point.size() || point.ends_with('/') || path[point.size()] == '/';
}

} // namespace

TMountTable TMountTable::parse(std::string_view text) {
  TMountTable table;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string_view> f = splitBlanks(line);
    const auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 10 || dash == f.end() || f.end() - dash < 3 || dash - f.begin() < 6) continue;
    table.m_mounts.push_back({unescapeOctal(f[4]), unescapeOctal(dash[2]), std::string(dash[1]), deviceNumber(f[2])});
  }
  return table;
}

std::string TMountTable::currentFile() {
  const char* named = std::getenv("FOLIANT_MOUNT_TABLE");
  return named != nullptr && *named != '\0' ? named : "/proc/self/mountinfo";
}

TMountTable TMountTable::current() {
  try {
    return parse(readOutsideFile(currentFile(), kMaxMountTableBytes));
  } catch (const OutsideFileError&) {
    return {};  // no /proc: no volumes beyond the home folder
  }
}

std::uint64_t TMountTable::deviceHolding(std::string_view path) const {
  if (path.empty() || path.front() != '/') return 0;
  // A mount over an earlier one's point hides it and those below it. (Other mounts are not
  // listed in the order they were made: the root may come after the mounts inside it.)
  std::vector<const TMount*> seen;
  for (const TMount& m : m_mounts) {
    if (!holds(m.mountPoint, path)) continue;
    const bool over = std::any_of(seen.begin(), seen.end(),
                                  [&](const TMount* earlier) { return earlier->mountPoint == m.mountPoint; });
    if (over)
      std::erase_if(seen, [&](const TMount* earlier) { return holds(m.mountPoint, earlier->mountPoint); });
    seen.push_back(&m);
  }
  const auto deepest = std::max_element(seen.begin(), seen.end(), [](const TMount* a, const TMount* b) {
    return a->mountPoint.size() < b->mountPoint.size();
  });
  return deepest == seen.end() ? 0 : (*deepest)->device;
}

std::string TMountTable::ownMountInfo() {
  try {
    return readOutsideFile("/proc/self/mountinfo", kMaxMountTableBytes);
  } catch (const OutsideFileError&) {
    return {};
  }
}

std::vector<TMount> TMountTable::volumes() const {
  std::vector<TMount> result;
  for (const TMount& m : m_mounts) {
    if (m.fsType == "overlay" && m.mountPoint == "/") {
      result.push_back(m);  // the root of a container is still the user's file system
    } else if (!isPseudoFileSystem(m.fsType)) {
      result.push_back(m);
    }
  }
  return result;
}

std::vector<TShellItem> TMountTable::computerItems() const {
  std::vector<TShellItem> items;
  for (const TMount& m : volumes()) {
    TShellItem item;
    item.name = m.mountPoint;
    item.path = m.mountPoint;
    item.location = m.source;
    item.type = m.fsType;
    item.folder = true;
    struct stat st {};
    if (stat(m.mountPoint.c_str(), &st) == 0) {
      item.modifiedNs = nsFromSecondsSaturated(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }
    items.push_back(std::move(item));
  }
  return items;
}

} // namespace foliant
